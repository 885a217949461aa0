#pragma once

#include "MaxMinKey.h"
#include "PanelHost.h"

#include "core/MessageView.h"

#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <memory>

class QLabel;
struct LiveReading;

// The virtual front panel: a picture of the meter whose display follows the live
// readings and whose keys remote-control the meter. A window without a title bar,
// 215 x 603; it destroys itself when closed and tells the host so.
//
// In the main window's child area it sits in a frameless QMdiSubWindow; dragging, the
// minimise and the close button then act on that subwindow.
class TfrmPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 215;
    static constexpr int kHeight = 603;

    TfrmPanel(PanelHost& host, MessageView& messages, QWidget* parent = nullptr);
    ~TfrmPanel() override;

    void ShowReading(const LiveReading& reading);
    // lblNoConnection, while no meter is connected.
    void showNoConnection(bool shown);
    // A new connection: lblREC empty, meter time and date shown.
    void showConnected();
    // The blink tick of MaxMinTimer: MAX and MIN both on or both off.
    void showBlinkPhase(bool on);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* frame();
    void closeFrame();
    void keyClicked(char letter);
    void maxMinDown();
    void maxMinUp();
    void maxMinTick();
    void sendMaxMin(char letter);

    PanelHost& m_host;
    MessageView& m_messages;
    std::unique_ptr<Timer> m_mmaTimer;
    MaxMinKey m_maxMinKey;
    bool m_dragging = false;
    QPoint m_dragOffset;

    QLabel* m_picture = nullptr;
    std::array<QLabel*, 4> m_digits{};
    QLabel* m_colorBar = nullptr;
    QLabel* m_max = nullptr;
    QLabel* m_min = nullptr;
    QLabel* m_fast = nullptr;
    QLabel* m_weighting = nullptr;
    QLabel* m_rec = nullptr;
    QLabel* m_under = nullptr;
    QLabel* m_over = nullptr;
    std::array<QLabel*, 4> m_battery{};
    std::optional<std::uint32_t> m_spokenAt;
    QLabel* m_time = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_read = nullptr;
    QLabel* m_readNo = nullptr;
    QLabel* m_noConnection = nullptr;
};
