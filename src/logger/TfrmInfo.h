#pragma once

#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

class QLabel;
class QMdiArea;

// The information window "Vorbereitung zum Laden..." while the link is quietened: a child
// window in the middle of the area, painted as soon as it is made, since the waits that
// follow process no events.
class TfrmInfo final : public QWidget {
    Q_OBJECT
public:
    explicit TfrmInfo(QMdiArea* area);

    QLabel* lblInfo() const { return m_info; }
    // Hides the window and lets it go; the child window that was active before it is again.
    void dismiss();

private:
    QWidget* outerWindow();

    QLabel* m_info;
    QPointer<QMdiSubWindow> m_activeBefore;
};
