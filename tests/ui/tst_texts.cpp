// Every text the user reads in the main window and the about dialog, the main window's
// style sheet and the spacings and margins of its layouts, each row written out here as
// the forms must have it, so that a typo in a form fails the row that names it.

#include "aboutdialog.h"
#include "chartprobe.h"

#include <QLayout>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QtCharts/QBarCategoryAxis>

#include <memory>

using namespace ChartProbe;

namespace {

// The style sheet as its rules, "selector{declaration;...}" each, with comments dropped and
// no whitespace but the single blanks that separate the words of a value.
QStringList styleRules(const QString &sheet)
{
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression aroundPunctuation(QStringLiteral(" ?([{}:;,()]) ?"));
    QString text = sheet;
    text.remove(comment);
    text = text.simplified();
    text.replace(aroundPunctuation, QStringLiteral("\\1"));
    QStringList rules;
    const QStringList parts = text.split(QLatin1Char('}'));
    for (const QString &part : parts)
        if (!part.isEmpty())
            rules << part + QLatin1Char('}');
    return rules;
}

// The main window's style sheet: selectors and declarations, in their order.
QStringList specifiedStyleRules()
{
    struct Rule
    {
        const char *selector;
        const char *declarations;
    };
    static const Rule rules[] = {
        {"QTabWidget::pane", "border: 2px solid #0072A6;"},
        {"QTabWidget::tab-bar", "left:0px;"},
        {"QTabBar::tab", "background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #E1E1E1, "
                         "stop: 0.4 #DDDDDD, stop: 0.5 #D8D8D8, stop: 1.0 #D3D3D3); "
                         "border: 1px solid #FFF; border-bottom-color: #C2C7CB; min-width: 8ex; "
                         "padding: 5px 10px 5px 20px;"},
        {"QTabBar::tab:selected",
         "background: #0072A6; color: #FFF; border-color: #FFF; border-bottom-color: #09B2FB; "
         "margin-left: -4px; margin-right: -4px;"},
        {"QTabBar::tab:hover:!selected",
         "background: #0095D6; border-bottom-color: #0095D6; color: #FFF;"},
        {"QTabBar::tab:!selected", "margin-top: 2px;"},
        {"QTabBar::tab:first:selected", "margin-left: 0;"},
        {"QTabBar::tab:last:selected", "margin-right: 0;"},
        {"QTabBar::tab:only-one", "margin: 0;"},
        {"QScrollBar:horizontal", "border: 1px solid #F0F0F0; background: #D0D0D0; height: 15px; "
                                  "margin: 0px 20px 0 20px;"},
        {"QScrollBar::handle:horizontal", "background: white; min-width: 10px;"},
        {"QScrollBar::add-line:horizontal",
         "border: 1px solid #F0F0F0; background: #0072A6; width: 20px; "
         "subcontrol-position: right; subcontrol-origin: margin;"},
        {"QScrollBar::sub-line:horizontal",
         "border: 1px solid #F0F0F0; background: #0072A6; width: 20px; "
         "subcontrol-position: left; subcontrol-origin: margin;"},
        {"QScrollBar::left-arrow:horizontal, QScrollBar::right-arrow:horizontal",
         "border: 1px solid #F0F0F0; width: 3px; height: 3px; background: white;"},
        {"QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal", "background: none;"},
        {"QScrollBar:vertical", "border: 1px solid #F0F0F0; background: #D0D0D0; width: 15px; "
                                "margin: 20px 0 20px 0;"},
        {"QScrollBar::handle:vertical", "background: white; min-height: 10px;"},
        {"QScrollBar::add-line:vertical",
         "border: 1px solid #F0F0F0; background: #0072A6; height: 20px; "
         "subcontrol-position: bottom; subcontrol-origin: margin;"},
        {"QScrollBar::sub-line:vertical",
         "border: 1px solid #F0F0F0; background: #0072A6; height: 20px; "
         "subcontrol-position: top; subcontrol-origin: margin;"},
        {"QScrollBar::up-arrow:vertical, QScrollBar::down-arrow:vertical",
         "border: 1px solid #F0F0F0; width: 3px; height: 3px; background: white;"},
        {"QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical", "background: none;"},
        {"QGroupBox",
         "border:1px solid #0072a6; color:#0072a6; padding-top: 20px; font: 75 10pt ;"},
        {"QGroupBox::title", "margin-left: 5px; margin-bottom: 10px;"},
    };
    QString sheet;
    for (const Rule &rule : rules)
        sheet += QStringLiteral("%1 { %2 }\n")
                     .arg(QLatin1String(rule.selector), QLatin1String(rule.declarations));
    return styleRules(sheet);
}

const QStringList kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A row of the table: the object, what is read from it and what it must be.
void row(const char *object, const char *property, const QVariant &expected)
{
    QTest::newRow(
        qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(object), QLatin1String(property))))
        << QString::fromLatin1(object) << QString::fromLatin1(property) << expected;
}

void text(const char *object, const char *property, const char *expected)
{
    row(object, property, QString::fromUtf8(expected));
}

// Left, top, right, bottom; -1 stands for the style's default margin, as the form gives it.
void margins(const char *layout, int left, int top, int right, int bottom)
{
    row(layout, "margins", QVariantList{left, top, right, bottom});
}

QString shown(const QVariant &value)
{
    if (value.userType() == QMetaType::QVariantList) {
        const QVariantList m = value.toList();
        return QStringLiteral("left %1, top %2, right %3, bottom %4")
            .arg(m.value(0).toInt())
            .arg(m.value(1).toInt())
            .arg(m.value(2).toInt())
            .arg(m.value(3).toInt());
    }
    return value.toString();
}

// Compares from a little before the first difference, so that the toolkit's report, which
// cuts long strings short, shows it.
void compareText(const QString &actual, const QString &expected)
{
    int from = 0;
    while (from < actual.size() && from < expected.size() && actual[from] == expected[from])
        ++from;
    from = qMax(0, from - 40);
    QCOMPARE(actual.mid(from), expected.mid(from));
}

} // namespace

class TestTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void specified_data();
    void specified();

private:
    // "Widget" and "aboutDialog" are the two windows, "aboutDialog/x" the dialog's child x,
    // trajectoryView, harvestView and netView the charts' views (made in code, unnamed);
    // any other name is the one child of the main window of that name.
    QObject *find(const QString &name, QString *error) const;
    // A property of the object, or one of these read from it: "tab text" of a tab's page,
    // "margins" of a layout, "style rules" of a widget, "chart title", "categories" and
    // "label format" of a chart view's horizontal axis.
    static QVariant read(QObject *object, const QString &property);

    std::unique_ptr<Widget> window;
    std::unique_ptr<aboutDialog> dialog;
};

void TestTexts::initTestCase()
{
    window = std::make_unique<Widget>();
    dialog = std::make_unique<aboutDialog>(nullptr);
}

void TestTexts::cleanupTestCase()
{
    dialog.reset();
    window.reset();
}

QObject *TestTexts::find(const QString &name, QString *error) const
{
    const ResultCharts &charts = window->resultCharts();
    const std::pair<const char *, QObject *> views[] = {{"trajectoryView", charts.trajectoryView},
                                                        {"harvestView", charts.harvestView},
                                                        {"netView", charts.netView}};
    for (const auto &view : views)
        if (name == QLatin1String(view.first))
            return view.second;

    if (name == QLatin1String("Widget") || name == QLatin1String("aboutDialog")) {
        QObject *root =
            name == QLatin1String("Widget") ? static_cast<QObject *>(window.get()) : dialog.get();
        if (root->objectName() == name)
            return root;
        *error = QStringLiteral("the window is named \"%1\"").arg(root->objectName());
        return nullptr;
    }
    const QString inDialog = QStringLiteral("aboutDialog/");
    QObject *root = window.get();
    QString childName = name;
    if (name.startsWith(inDialog)) {
        root = dialog.get();
        childName = name.mid(inDialog.size());
    }
    const QList<QObject *> found = root->findChildren<QObject *>(childName);
    if (found.size() == 1)
        return found.first();
    *error = QStringLiteral("%1 objects are named %2").arg(found.size()).arg(childName);
    return nullptr;
}

QVariant TestTexts::read(QObject *object, const QString &property)
{
    auto *widget = qobject_cast<QWidget *>(object);
    auto *view = qobject_cast<QChartView *>(object);
    if (property == QLatin1String("tab text") && widget) {
        for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(up))
                return tabs->tabText(tabs->indexOf(widget));
        return QVariant();
    }
    if (property == QLatin1String("margins")) {
        auto *layout = qobject_cast<QLayout *>(object);
        if (!layout)
            return QVariant();
        const QMargins m = layout->contentsMargins();
        return QVariantList{m.left(), m.top(), m.right(), m.bottom()};
    }
    if (property == QLatin1String("style rules"))
        return widget ? QVariant(styleRules(widget->styleSheet())) : QVariant();
    if (property == QLatin1String("chart title"))
        return view ? QVariant(view->chart()->title()) : QVariant();
    if (property == QLatin1String("categories") || property == QLatin1String("label format")) {
        const auto axes = view ? view->chart()->axes(Qt::Horizontal) : QList<QAbstractAxis *>();
        if (axes.size() != 1)
            return QVariant();
        if (auto *months = qobject_cast<QBarCategoryAxis *>(axes.first()))
            return property == QLatin1String("categories") ? QVariant(months->categories())
                                                           : QVariant();
        if (auto *dates = qobject_cast<QDateTimeAxis *>(axes.first()))
            return property == QLatin1String("label format") ? QVariant(dates->format())
                                                             : QVariant();
        return QVariant();
    }
    return object->property(qPrintable(property));
}

void TestTexts::specified_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");

    // The main window's texts, in the order the form sets them.
    text("Widget", "windowTitle", "TARROW   ");
    text("groupBox", "title", "User inputs");
    text("label_7", "text", "V");
    text("label", "text", "Application consumption");
    text("label_3", "text", "Battery capacity");
    text("label_10", "text", "mAh");
    text("label_4", "text", "Start date:");
    text("label_5", "text", "Initial charge of the battery");
    text("label_2", "text", "Battery voltage");
    text("label_8", "text", "µA");
    text("label_6", "text", "mAh");
    text("groupBox_2", "title", "Solar illumination profile");
    text("pushButton", "text", "Outdoor");
    text("pushButton_2", "text", "Indoor");
    text("pushButton_3", "text", "Indoor Office");
    text("pushButton_4", "text", "Indoor Home");
    text("QclinkTarrow", "text", "");
    text("groupBox_4", "title", "Solar cell technology");
    text("pushButton_5", "text", "Gallium Arsenide");
    text("pushButton_6", "text", "Amorphous Silicon");
    text("pushButton_7", "text", "Monocrystaline Silicon");
    text("gbChart_2", "title", "Solar cell area");
    text("label_11", "text",
         "<html><head/><body><p>cm<span style=\" vertical-align:super;\">2</span></p></body>"
         "</html>");
    text("btDoc", "text", "Help");
    text("gbChart", "title", "Chart");
    text("tab", "tab text", "Pellix Solar System Simulator");

    // The numeric fields show their number alone: the units are the labels beside them.
    for (const FormDriver::NumberField &field : FormDriver::kNumberFields)
        for (const char *property : {"prefix", "suffix", "specialValueText"})
            text(field.name, property, "");

    // The charts.
    text("trajectoryView", "chart title", "Battery charge over 3 years (mAh)");
    text("trajectoryView", "label format", "MMM-yyyy");
    text("harvestView", "chart title", "Output capacity extracted by month (mAh)");
    row("harvestView", "categories", kMonths);
    text("netView", "chart title", "Resulting capacity by month (mAh)");
    row("netView", "categories", kMonths);

    // The style sheet sits on the tab widget alone.
    row("tabWidget", "style rules", specifiedStyleRules());
    row("Widget", "style rules", QStringList());

    // Spacing 6 everywhere; margins 11 on a layout of a widget, none of its own on a nested
    // one, and the profile row's own.
    for (const char *layout :
         {"gridLayout", "verticalLayout_3", "verticalLayout", "horizontalLayout_3", "gridLayout_2",
          "verticalLayout_4", "horizontalLayout", "horizontalLayout_4", "horizontalLayout_2",
          "verticalLayout_2", "vlOverTheYear"})
        row(layout, "spacing", 6);
    for (const char *layout : {"gridLayout", "verticalLayout_3", "verticalLayout", "gridLayout_2",
                               "horizontalLayout_4", "horizontalLayout_2", "verticalLayout_2"})
        margins(layout, 11, 11, 11, 11);
    for (const char *layout : {"horizontalLayout_3", "verticalLayout_4", "vlOverTheYear"})
        margins(layout, 0, 0, 0, 0);
    margins("horizontalLayout", -1, 0, -1, 15);

    // The about dialog.
    text("aboutDialog", "windowTitle", "About Application");
    text("aboutDialog/label", "text", "");
    text("aboutDialog/label_2", "text", "Pellix Solar Simulation");
    text("aboutDialog/label_3", "text",
         "<html><head/><body>"
         "<p>Pellix Solar simulator is a tool used to size the solar elements and the battery "
         "capacity for your application</p>"
         "<p><span style=\" font-weight:600;\">Author</span> : Tarrow</p>"
         "<p><span style=\" font-weight:600;\">Version</span> : 0.1</p>"
         "<p>For further information on the Pellix visit "
         "<a href=\"http://" PELLIX_MAKER_WEB_HOST "/products/power-management\">"
         "<span style=\" text-decoration: underline; color:#0000ff;\">Tarrow</span></a> site</p>"
         "<p>or contact us at <a href=\"mailto:" PELLIX_MAKER_MAILBOX "\">"
         "<span style=\" text-decoration: underline; color:#0000ff;\">TarrowDirect</span></a>"
         "</p></body></html>");
}

void TestTexts::specified()
{
    QFETCH(QString, object);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);

    QString error;
    QObject *target = find(object, &error);
    QVERIFY2(target, qPrintable(error));
    const QVariant actual = read(target, property);
    QVERIFY2(
        actual.isValid(),
        qPrintable(QStringLiteral("%1 (%2) has no %3")
                       .arg(object, QLatin1String(target->metaObject()->className()), property)));
    QCOMPARE(QLatin1String(actual.typeName()), QLatin1String(expected.typeName()));

    if (property == QLatin1String("margins")) {
        // A side given as -1 is whatever the style gives a layout on that widget.
        QWidget *owner = qobject_cast<QLayout *>(target)->parentWidget();
        QVERIFY(owner);
        const QStyle::PixelMetric metrics[] = {
            QStyle::PM_LayoutLeftMargin, QStyle::PM_LayoutTopMargin, QStyle::PM_LayoutRightMargin,
            QStyle::PM_LayoutBottomMargin};
        QVariantList sides = expected.toList();
        for (int i = 0; i < 4; ++i)
            if (sides[i].toInt() < 0)
                sides[i] = owner->style()->pixelMetric(metrics[i], nullptr, owner);
        expected = sides;
    }
    if (expected.userType() == QMetaType::QStringList)
        QCOMPARE(actual.toStringList(), expected.toStringList());
    else
        compareText(shown(actual), shown(expected));
}

QTEST_MAIN(TestTexts)
#include "tst_texts.moc"
