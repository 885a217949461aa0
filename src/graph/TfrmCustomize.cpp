/*
 * Lets the user edit a chart's look on five tabs and hands the result back as a new ChartLook. The
 * constructor copies the given look into m_look and builds the pages from it, so the widgets start
 * with the current values. Colours are written into m_look at once when one is picked; the other
 * settings stay in their widgets until look() collects them over a copy of m_look. The caller's
 * look is not touched, so a cancelled dialog is dropped simply by not calling look().
 */
#include "TfrmCustomize.h"

#include "DialogButtons.h"

#include "core/TextTable.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The entries are one text of the table, a line each.
QComboBox* choice(QStringView itemsKey, int current)
{
    // The current value is used as the position in the list, and look() casts the position back to
    // the enum. The lines of the text must therefore stand in the order of the enum's values.
    auto* box = new QComboBox;
    box->addItems(GetText(itemsKey).split(u'\n'));
    box->setCurrentIndex(current);
    return box;
}

QString text(const char16_t* key)
{
    return GetText(key);
}

// Shows the colour as a filled 32 by 14 icon. It is called once when the button is made and again
// after each new choice, as the icon does not follow the colour by itself.
void paintSwatch(QPushButton* button, ChartColor color)
{
    QPixmap swatch(32, 14);
    swatch.fill(QColor::fromRgba(color));
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
}

} // namespace

// The base and m_look are set up before the body runs, which matters because each page function
// reads m_look. The index that addTab returns is kept per page, so hiding and asking by Page do
// not depend on the order of the tabs.
TfrmCustomize::TfrmCustomize(const ChartLook& look, QWidget* parent, std::initializer_list<Page> hidden)
    : QDialog(parent), m_look(look), m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("TfrmCustomize"));
    setWindowTitle(GetText(u"TfrmGraph.Button1.Hint"));
    m_pageIndex[Page::Titles] = m_pages->addTab(titlesPage(), text(u"TfrmCustomize.tabTitles"));
    m_pageIndex[Page::Plot] = m_pages->addTab(plotPage(), text(u"TfrmCustomize.tabPlot"));
    m_pageIndex[Page::Fonts] = m_pages->addTab(fontsPage(), text(u"TfrmCustomize.tabFonts"));
    m_pageIndex[Page::Subsets] = m_pages->addTab(subsetsPage(), text(u"TfrmCustomize.tabSubsets"));
    m_pageIndex[Page::Style] = m_pages->addTab(stylePage(), text(u"TfrmCustomize.tabStyle"));
    // Hidden pages are built like the others and only their tabs are taken away. look() reads the
    // widgets of all pages, so a page left unbuilt would leave it with null pointers.
    for (Page page : hidden)
        m_pages->setTabVisible(m_pageIndex[page], false);

    QDialogButtonBox* buttons = okCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);
}

// at() finds an entry for each Page value, since the constructor registers all five. The answer
// concerns the tab's visibility, not which tab is in front.
bool TfrmCustomize::isPageShown(Page page) const
{
    return m_pages->isTabVisible(m_pageIndex.at(page));
}

// The button keeps a reference to the colour and writes through it when clicked. The colour must
// therefore live as long as the dialog, as the members of m_look do; a local variable would
// dangle.
QPushButton* TfrmCustomize::colorButton(ChartColor& color)
{
    auto* button = new QPushButton;
    paintSwatch(button, color);
    connect(button, &QPushButton::clicked, this, [this, button, &color] {
        const QColor chosen = QColorDialog::getColor(QColor::fromRgba(color), this);
        // A cancelled colour dialog returns an invalid colour; the old colour and its swatch then
        // stay.
        if (!chosen.isValid())
            return;
        color = chosen.rgba();
        paintSwatch(button, color);
    });
    return button;
}

QWidget* TfrmCustomize::titlesPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    m_mainTitle = new QLineEdit(m_look.mainTitle);
    m_subTitle = new QLineEdit(m_look.subTitle);
    m_xLabel = new QLineEdit(m_look.xAxisLabel);
    m_yLabel = new QLineEdit(m_look.yAxisLabel);
    m_mainTitle->setObjectName(QStringLiteral("edtMainTitle"));
    form->addRow(text(u"TfrmCustomize.lblMainTitle"), m_mainTitle);
    form->addRow(text(u"TfrmCustomize.lblSubTitle"), m_subTitle);
    form->addRow(text(u"TfrmCustomize.lblXAxis"), m_xLabel);
    form->addRow(text(u"TfrmCustomize.lblYAxis"), m_yLabel);
    return page;
}

QWidget* TfrmCustomize::plotPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    // The position of an entry is its PlottingMethod value, which is also how the bar entry is
    // found below. The cast to QStandardItemModel holds for the model a QComboBox creates for
    // itself; another model would make it null.
    m_plottingMethod = choice(u"TfrmCustomize.cboPlottingMethod.Items", int(m_look.plottingMethod));
    // Where the chart does not offer bars, the entry stays but cannot be chosen.
    if (!m_look.allowBar)
        qobject_cast<QStandardItemModel*>(m_plottingMethod->model())->item(int(PlottingMethod::Bar))->setEnabled(false);
    m_gridLines = choice(u"TfrmCustomize.cboGridLines.Items", int(m_look.gridLines));
    m_gridStyle = choice(u"TfrmCustomize.cboGridStyle.Items", int(m_look.gridStyle));
    m_zoomMode = choice(u"TfrmCustomize.cboZoomMode.Items", int(m_look.zoomMode));
    m_showGraphAnnotations = new QCheckBox(text(u"TfrmCustomize.chkShowGraphAnnotations"));
    m_showGraphAnnotations->setChecked(m_look.showGraphAnnotations);
    m_showLines = new QCheckBox(text(u"TfrmCustomize.chkShowLines"));
    m_showLines->setChecked(m_look.showVertLineAnnotations);
    m_annotationsInFront = new QCheckBox(text(u"TfrmCustomize.chkAnnotationsInFront"));
    m_annotationsInFront->setChecked(m_look.annotationsInFront);
    form->addRow(text(u"TfrmCustomize.lblPlottingMethod"), m_plottingMethod);
    form->addRow(text(u"TfrmCustomize.lblGridLines"), m_gridLines);
    form->addRow(text(u"TfrmCustomize.lblGridStyle"), m_gridStyle);
    form->addRow(text(u"TfrmCustomize.lblZoomMode"), m_zoomMode);
    form->addRow(m_showGraphAnnotations);
    form->addRow(m_showLines);
    form->addRow(m_annotationsInFront);
    form->addRow(text(u"TfrmCustomize.lblDeskColor"), colorButton(m_look.deskColor));
    form->addRow(text(u"TfrmCustomize.lblGraphBackColor"), colorButton(m_look.graphBackColor));
    form->addRow(text(u"TfrmCustomize.lblGraphForeColor"), colorButton(m_look.graphForeColor));
    form->addRow(text(u"TfrmCustomize.lblTextColor"), colorButton(m_look.textColor));
    form->addRow(text(u"TfrmCustomize.lblYAxisColor"), colorButton(m_look.yAxisColor));
    return page;
}

TfrmCustomize::FontControls TfrmCustomize::fontControls(const ChartFont& font)
{
    FontControls c{new QFontComboBox, new QCheckBox(text(u"TfrmCustomize.chkBold")), new QCheckBox(text(u"TfrmCustomize.chkItalic")),
        new QCheckBox(text(u"TfrmCustomize.chkUnderline"))};
    // Selecting the font also rewrites the edit text with the family found, so the stored name has
    // to be put back after this call, not before it.
    c.family->setCurrentFont(QFont(font.family));
    // The family as stored, even where this system lacks it.
    c.family->setEditText(font.family);
    c.bold->setChecked(font.bold);
    c.italic->setChecked(font.italic);
    c.underline->setChecked(font.underline);
    return c;
}

// Takes the family from the edit text rather than from currentFont(), so a family missing on this
// system comes back unchanged instead of as its substitute.
ChartFont TfrmCustomize::fontOf(const FontControls& c)
{
    return {c.family->currentText(), c.bold->isChecked(), c.italic->isChecked(), c.underline->isChecked()};
}

QWidget* TfrmCustomize::fontsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* sizes = new QFormLayout;
    m_fontSize = choice(u"TfrmCustomize.cboFontSize.Items", int(m_look.fontSize));
    // A spin box clips its value to its range. A stored size of 10 would show as 25 and come back
    // from look() as 25. The range has to be set before the value, as the default maximum of 99
    // would cut a size of 150 down to 99.
    m_annotationSize = new QSpinBox;
    m_annotationSize->setRange(25, 400);
    m_annotationSize->setSuffix(QStringLiteral(" %"));
    m_annotationSize->setValue(m_look.graphAnnotationTextSize);
    m_lineSize = new QSpinBox;
    m_lineSize->setRange(25, 400);
    m_lineSize->setSuffix(QStringLiteral(" %"));
    m_lineSize->setValue(m_look.lineAnnotationTextSize);
    sizes->addRow(text(u"TfrmCustomize.lblFontSize"), m_fontSize);
    sizes->addRow(text(u"TfrmCustomize.lblAnnotationSize"), m_annotationSize);
    sizes->addRow(text(u"TfrmCustomize.lblLineSize"), m_lineSize);
    layout->addLayout(sizes);
    // Builds one framed row and stores its controls in the given member, where look() finds them
    // again. The captures by reference are fine because the lambda is used only within this
    // function.
    auto addFont = [&](const QString& title, const ChartFont& font, FontControls& target) {
        auto* group = new QGroupBox(title);
        auto* row = new QHBoxLayout(group);
        target = fontControls(font);
        row->addWidget(target.family, 1);
        row->addWidget(target.bold);
        row->addWidget(target.italic);
        row->addWidget(target.underline);
        layout->addWidget(group);
    };
    addFont(text(u"TfrmCustomize.grpMainTitleFont"), m_look.mainTitleFont, m_mainFont);
    addFont(text(u"TfrmCustomize.grpSubTitleFont"), m_look.subTitleFont, m_subFont);
    addFont(text(u"TfrmCustomize.grpLabelFont"), m_look.labelFont, m_labelFont);
    return page;
}

QWidget* TfrmCustomize::subsetsPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    // The page offers the first two subsets, index 0 and 1, labelled 1 and 2 through arg(i + 1).
    // look() runs over the same two, and m_lineType has room for just these.
    for (int i = 0; i < 2; ++i) {
        m_lineType[i] = choice(u"TfrmCustomize.cboLineType.Items",
            int(m_look.subsets[std::size_t(i)].lineType));
        form->addRow(text(u"TfrmCustomize.lblSubsetLine").arg(i + 1), m_lineType[i]);
        form->addRow(text(u"TfrmCustomize.lblSubsetColor").arg(i + 1), colorButton(m_look.subsets[std::size_t(i)].color));
    }
    return page;
}

QWidget* TfrmCustomize::stylePage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    m_viewingStyle = choice(u"TfrmCustomize.cboViewingStyle.Items", int(m_look.viewingStyle));
    m_borderType = choice(u"TfrmCustomize.cboBorderType.Items", int(m_look.borderType));
    form->addRow(text(u"TfrmCustomize.lblViewingStyle"), m_viewingStyle);
    form->addRow(text(u"TfrmCustomize.lblBorderType"), m_borderType);
    return page;
}

// Can be called repeatedly, as it changes neither the widgets nor m_look. It reads the widgets as
// they stand, whether or not the dialog was accepted, so the caller has to check the result of
// exec() first.
ChartLook TfrmCustomize::look() const
{
    // Starting from m_look brings in the colours already picked and carries over what the dialog
    // has no widget for, such as allowBar.
    ChartLook look = m_look;
    look.mainTitle = m_mainTitle->text();
    look.subTitle = m_subTitle->text();
    look.xAxisLabel = m_xLabel->text();
    look.yAxisLabel = m_yLabel->text();
    look.plottingMethod = PlottingMethod(m_plottingMethod->currentIndex());
    look.gridLines = GridLines(m_gridLines->currentIndex());
    look.gridStyle = GridStyle(m_gridStyle->currentIndex());
    look.zoomMode = ZoomMode(m_zoomMode->currentIndex());
    look.showGraphAnnotations = m_showGraphAnnotations->isChecked();
    look.showVertLineAnnotations = m_showLines->isChecked();
    look.annotationsInFront = m_annotationsInFront->isChecked();
    look.fontSize = FontSize(m_fontSize->currentIndex());
    look.mainTitleFont = fontOf(m_mainFont);
    look.subTitleFont = fontOf(m_subFont);
    look.labelFont = fontOf(m_labelFont);
    look.graphAnnotationTextSize = m_annotationSize->value();
    look.lineAnnotationTextSize = m_lineSize->value();
    for (int i = 0; i < 2; ++i)
        look.subsets[std::size_t(i)].lineType = LineType(m_lineType[i]->currentIndex());
    look.viewingStyle = ViewingStyle(m_viewingStyle->currentIndex());
    look.borderType = BorderType(m_borderType->currentIndex());
    return look;
}
