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

QComboBox* choice(std::initializer_list<const char*> items, int current)
{
    auto* box = new QComboBox;
    for (const char* item : items)
        box->addItem(QString::fromUtf8(item));
    box->setCurrentIndex(current);
    return box;
}

void paintSwatch(QPushButton* button, ChartColor color)
{
    QPixmap swatch(32, 14);
    swatch.fill(QColor::fromRgba(color));
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
}

} // namespace

TfrmCustomize::TfrmCustomize(const ChartLook& look, QWidget* parent, std::initializer_list<Page> hidden)
    : QDialog(parent), m_look(look), m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("TfrmCustomize"));
    setWindowTitle(GetText(u"TfrmGraph.Button1.Hint"));
    m_pageIndex[Page::Titles] = m_pages->addTab(titlesPage(), QStringLiteral("Titel"));
    m_pageIndex[Page::Plot] = m_pages->addTab(plotPage(), QStringLiteral("Grafik und Farben"));
    m_pageIndex[Page::Fonts] = m_pages->addTab(fontsPage(), QStringLiteral("Schriften"));
    m_pageIndex[Page::Subsets] = m_pages->addTab(subsetsPage(), QStringLiteral("Datenreihen"));
    m_pageIndex[Page::Style] = m_pages->addTab(stylePage(), QStringLiteral("Stil"));
    for (Page page : hidden)
        m_pages->setTabVisible(m_pageIndex[page], false);

    QDialogButtonBox* buttons = okCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);
}

bool TfrmCustomize::isPageShown(Page page) const
{
    return m_pages->isTabVisible(m_pageIndex.at(page));
}

QPushButton* TfrmCustomize::colorButton(ChartColor& color)
{
    auto* button = new QPushButton;
    paintSwatch(button, color);
    connect(button, &QPushButton::clicked, this, [this, button, &color] {
        const QColor chosen = QColorDialog::getColor(QColor::fromRgba(color), this);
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
    form->addRow(QStringLiteral("Haupttitel"), m_mainTitle);
    form->addRow(QStringLiteral("Untertitel"), m_subTitle);
    form->addRow(QStringLiteral("X-Achse"), m_xLabel);
    form->addRow(QStringLiteral("Y-Achse"), m_yLabel);
    return page;
}

QWidget* TfrmCustomize::plotPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    m_plottingMethod = choice({"Linie", "Punkte", "Punkte und Linie", "Fläche", "Balken"}, int(m_look.plottingMethod));
    // Where the chart does not offer bars, the entry stays but cannot be chosen.
    if (!m_look.allowBar)
        qobject_cast<QStandardItemModel*>(m_plottingMethod->model())->item(int(PlottingMethod::Bar))->setEnabled(false);
    m_gridLines = choice({"Beide Achsen", "Nur X-Achse", "Nur Y-Achse", "Kein Gitter"}, int(m_look.gridLines));
    m_gridStyle = choice({"Dünn", "Dick", "Punktiert", "Gestrichelt"}, int(m_look.gridStyle));
    m_zoomMode = choice({"Kein Zoom", "Horizontal", "Vertikal", "Horizontal und vertikal"}, int(m_look.zoomMode));
    m_showGraphAnnotations = new QCheckBox(QStringLiteral("Vermerke zeigen"));
    m_showGraphAnnotations->setChecked(m_look.showGraphAnnotations);
    m_showLines = new QCheckBox(QStringLiteral("Cursorlinien zeigen"));
    m_showLines->setChecked(m_look.showVertLineAnnotations);
    m_annotationsInFront = new QCheckBox(QStringLiteral("Vermerke vor den Daten"));
    m_annotationsInFront->setChecked(m_look.annotationsInFront);
    form->addRow(QStringLiteral("Darstellung"), m_plottingMethod);
    form->addRow(QStringLiteral("Gitterlinien"), m_gridLines);
    form->addRow(QStringLiteral("Gitterstil"), m_gridStyle);
    form->addRow(QStringLiteral("Zoom"), m_zoomMode);
    form->addRow(m_showGraphAnnotations);
    form->addRow(m_showLines);
    form->addRow(m_annotationsInFront);
    form->addRow(QStringLiteral("Hintergrund"), colorButton(m_look.deskColor));
    form->addRow(QStringLiteral("Grafikfläche"), colorButton(m_look.graphBackColor));
    form->addRow(QStringLiteral("Gitter und Rahmen"), colorButton(m_look.graphForeColor));
    form->addRow(QStringLiteral("Text"), colorButton(m_look.textColor));
    form->addRow(QStringLiteral("Y-Achse"), colorButton(m_look.yAxisColor));
    return page;
}

TfrmCustomize::FontControls TfrmCustomize::fontControls(const ChartFont& font)
{
    FontControls c{new QFontComboBox, new QCheckBox(QStringLiteral("Fett")), new QCheckBox(QStringLiteral("Kursiv")),
        new QCheckBox(QStringLiteral("Unterstrichen"))};
    c.family->setCurrentFont(QFont(font.family));
    // The family as stored, even where this system lacks it.
    c.family->setEditText(font.family);
    c.bold->setChecked(font.bold);
    c.italic->setChecked(font.italic);
    c.underline->setChecked(font.underline);
    return c;
}

ChartFont TfrmCustomize::fontOf(const FontControls& c)
{
    return {c.family->currentText(), c.bold->isChecked(), c.italic->isChecked(), c.underline->isChecked()};
}

QWidget* TfrmCustomize::fontsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* sizes = new QFormLayout;
    m_fontSize = choice({"Klein", "Mittel", "Groß"}, int(m_look.fontSize));
    m_annotationSize = new QSpinBox;
    m_annotationSize->setRange(25, 400);
    m_annotationSize->setSuffix(QStringLiteral(" %"));
    m_annotationSize->setValue(m_look.graphAnnotationTextSize);
    m_lineSize = new QSpinBox;
    m_lineSize->setRange(25, 400);
    m_lineSize->setSuffix(QStringLiteral(" %"));
    m_lineSize->setValue(m_look.lineAnnotationTextSize);
    sizes->addRow(QStringLiteral("Schriftgröße"), m_fontSize);
    sizes->addRow(QStringLiteral("Vermerke"), m_annotationSize);
    sizes->addRow(QStringLiteral("Cursorlinien"), m_lineSize);
    layout->addLayout(sizes);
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
    addFont(QStringLiteral("Haupttitel"), m_look.mainTitleFont, m_mainFont);
    addFont(QStringLiteral("Untertitel"), m_look.subTitleFont, m_subFont);
    addFont(QStringLiteral("Beschriftung"), m_look.labelFont, m_labelFont);
    return page;
}

QWidget* TfrmCustomize::subsetsPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    for (int i = 0; i < 2; ++i) {
        m_lineType[i] = choice({"Linie", "Gestrichelt", "Punktiert", "Strich-Punkt", "Strich-Punkt-Punkt", "Mittel", "Dick"},
            int(m_look.subsets[std::size_t(i)].lineType));
        form->addRow(QStringLiteral("Datenreihe %1 Linie").arg(i + 1), m_lineType[i]);
        form->addRow(QStringLiteral("Datenreihe %1 Farbe").arg(i + 1), colorButton(m_look.subsets[std::size_t(i)].color));
    }
    return page;
}

QWidget* TfrmCustomize::stylePage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    m_viewingStyle = choice({"Farbe", "Schwarz-Weiß"}, int(m_look.viewingStyle));
    m_borderType = choice({"Schatten", "Linie", "Kein Rahmen", "Vertieft"}, int(m_look.borderType));
    form->addRow(QStringLiteral("Darstellung"), m_viewingStyle);
    form->addRow(QStringLiteral("Rahmen"), m_borderType);
    return page;
}

ChartLook TfrmCustomize::look() const
{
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
