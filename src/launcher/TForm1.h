#pragma once

#include <QLocale>
#include <QPixmap>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

// The launcher's window: two choices shown as toggle pictures, "Install" and "Cancel".
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // `mediumFolder` holds the installers; `locale` picks the software installer's language.
    TForm1(const QString& mediumFolder, const QLocale& locale, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void Button1Click();
    void Button2Click();

private:
    void FormCreate();
    void FormShow();
    void Image2Click();
    void Image3Click();
    void toggle(QCheckBox* choice, QLabel* picture);
    void showChoice(const QCheckBox* choice, QLabel* picture);
    void minimiseWhileInstalling();

    QString mediumFolder;
    QLocale locale;
    QPixmap KK3;
    QPixmap KK2;
    QLabel* Image1;
    QLabel* Image2;
    QLabel* Image3;
    QPushButton* Button1;
    QPushButton* Button2;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
};
