#pragma once

#include "graphmodel/ChartModel.h"

#include <QDialog>

#include <initializer_list>
#include <map>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

// The chart's customisation dialog: edits a copy of the look; exec() gives 1 for OK.
// Printing shows it with the first four pages hidden, leaving the style page.
class TfrmCustomize : public QDialog {
    Q_OBJECT
public:
    enum class Page { Titles, Plot, Fonts, Subsets, Style };

    TfrmCustomize(const ChartLook& look, QWidget* parent = nullptr, std::initializer_list<Page> hidden = {});

    ChartLook look() const;
    QTabWidget* pages() const { return m_pages; }
    bool isPageShown(Page page) const;

private:
    struct FontControls {
        QFontComboBox* family;
        QCheckBox* bold;
        QCheckBox* italic;
        QCheckBox* underline;
    };

    QWidget* titlesPage();
    QWidget* plotPage();
    QWidget* fontsPage();
    QWidget* subsetsPage();
    QWidget* stylePage();
    QPushButton* colorButton(ChartColor& color);
    FontControls fontControls(const ChartFont& font);
    static ChartFont fontOf(const FontControls& controls);

    ChartLook m_look; // colours are edited in place; the rest is read back in look()
    QTabWidget* m_pages;
    std::map<Page, int> m_pageIndex;

    QLineEdit* m_mainTitle = nullptr;
    QLineEdit* m_subTitle = nullptr;
    QLineEdit* m_xLabel = nullptr;
    QLineEdit* m_yLabel = nullptr;
    QComboBox* m_plottingMethod = nullptr;
    QComboBox* m_gridLines = nullptr;
    QComboBox* m_gridStyle = nullptr;
    QComboBox* m_zoomMode = nullptr;
    QCheckBox* m_showGraphAnnotations = nullptr;
    QCheckBox* m_showLines = nullptr;
    QCheckBox* m_annotationsInFront = nullptr;
    QComboBox* m_fontSize = nullptr;
    FontControls m_mainFont{};
    FontControls m_subFont{};
    FontControls m_labelFont{};
    QSpinBox* m_annotationSize = nullptr;
    QSpinBox* m_lineSize = nullptr;
    QComboBox* m_lineType[2] = {nullptr, nullptr};
    QComboBox* m_viewingStyle = nullptr;
    QComboBox* m_borderType = nullptr;
};
