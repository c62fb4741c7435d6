/*
 * Edits the storage, thresholds, load, cell and light of the design that a DesignDocument holds. A
 * handler copies the document's inputs, changes its part, has most kinds of edit checked and hands
 * the copy back as an undoable step. The document then signals `changed`, and show() fills the
 * widgets from the design again, whether an edit, an undo or a newly opened file caused it.
 * `showing` is set meanwhile, so that the widgets' own signals are not taken for edits. Refused
 * input leaves the design alone, and a note or the restored fields tell the user.
 */
#include "devicetab.h"

#include "designdocument.h"
#include "numberedit.h"
#include "scenario.h"
#include "schedule.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The names of the four illumination categories, as the light log counts them.
const char *const kCategoryNames[kCategoryCount] = {"Low", "Normal", "Good", "Sunny"};

// The keys of the fields whose keystrokes join one step, after the first tab's.
constexpr int kStorageKeys = 10; // one per field of the storage's boxes
// The storage keys count up from 10 through all three boxes that addFields() makes, so there is
// room for 30 fields before one would share a key, and with it an undo step, with a yield.
constexpr int kYieldKeys = 40;

// The light's choices, in the order of their buttons.
constexpr int kLightKinds = 4;
// These are ids in the button group and also indexes into `kinds` and `kindNames`, so the three
// must keep the same order. Ids 0 and 1, written as plain numbers below, are the built-in profile
// and the table.
constexpr int kFromLog = 2;
constexpr int kFromSchedule = 3;

// The rule a new schedule starts from: working days, office hours, office lighting.
constexpr ScheduleRule kFirstRule{0x1f, 8, 18, 500};

// Table cells that hold numbers are edited in a NumberEdit, so that a comma never groups
// digits there either, and shown in the locale's way.
class NumberDelegate : public QStyledItemDelegate
{
public:
    NumberDelegate(double maximum, int decimals, QObject *parent)
        : QStyledItemDelegate(parent), maximum(maximum), decimals(decimals)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *editor = new NumberEdit(parent);
        editor->setRange(0, maximum);
        editor->setDecimals(decimals);
        editor->setFrame(false);
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The cast relies on createEditor() making nothing but NumberEdit; the same goes for
        // setModelData().
        static_cast<NumberEdit *>(editor)->setValue(index.data(Qt::EditRole).toDouble());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        auto *field = static_cast<NumberEdit *>(editor);
        // Typed text may not have become the field's value yet; without this the model could get
        // the number from before the typing.
        field->interpretText();
        model->setData(index, field->value(), Qt::EditRole);
    }
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        // Only what is displayed changes, the cell keeps its double: a "2.5" from plainNumber()
        // reads "2,5" under a German locale.
        return Scenario::plainNumber(value.toDouble(), decimals)
            .replace(QLatin1Char('.'), locale.decimalPoint());
    }

private:
    double maximum;
    int decimals;
};

// A cell holds a number (a double) or a name (a string).
void setCell(QTableWidget *table, int row, int column, const QVariant &value)
{
    // Rows added by setRowCount() have no items yet, so the first fill creates them. Later fills
    // touch only a cell whose value differs, which leaves an equal cell, and an edit going on in
    // it, undisturbed.
    QTableWidgetItem *item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setData(Qt::EditRole, value);
        table->setItem(row, column, item);
    } else if (item->data(Qt::EditRole) != value) {
        item->setData(Qt::EditRole, value);
    }
}

double numberAt(const QTableWidget *table, int row, int column)
{
    // A cell without an item, or with text that is no number, counts as 0.
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->data(Qt::EditRole).toDouble() : 0;
}

QLabel *noteLabel(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A push button named `name` at the end of `row`, which runs `action` when clicked.
template <typename Action>
QPushButton *addButton(QBoxLayout *row, const QString &name, const QString &text, QObject *receiver,
                       Action action)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    // With `receiver` as the context of the connection, `action` no longer runs once the receiver
    // is destroyed.
    QObject::connect(b, &QPushButton::clicked, receiver, action);
    row->addWidget(b);
    return b;
}

} // namespace

// Builds the widgets, connects them, and fills them from the document only at the end. The
// parameter `document` hides the member of that name, which is why the lambdas, capturing `this`,
// write `this->document`. The tab does not own the document.
DeviceTab::DeviceTab(DesignDocument *document, QWidget *parent)
    : QWidget(parent), document(document)
{
    auto *columns = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // The storage and the chip's thresholds, one row per input of the vocabulary.
    auto addFields = [this](const QString &title, const auto &inputs) {
        // Makes one box from a list of input descriptions and connects its fields. It runs once
        // for each of three lists, and every field joins the same `storage` vector, whichever box
        // shows it.
        auto *box = new QGroupBox(title);
        auto *grid = new QGridLayout(box);
        for (const Scenario::NumberInput *input : inputs) {
            auto *field = new NumberEdit;
            field->describe(*input, true);
            auto *label = new QLabel(QString::fromUtf8(input->label));
            label->setBuddy(field);
            label->setToolTip(field->toolTip());
            // Read once for the whole row, because rowCount() grows as soon as the label is added.
            const int row = grid->rowCount();
            grid->addWidget(label, row, 0);
            grid->addWidget(field, row, 1);
            auto *unit = new QLabel(QString::fromUtf8(input->unit));
            grid->addWidget(unit, row, 2);
            // The input is looked up by its address, not by its name. Label, field and unit are
            // remembered together, so that show() can hide the whole row for a supercapacitor.
            if (std::find(Scenario::kBatteryOnlyInputs.begin(), Scenario::kBatteryOnlyInputs.end(),
                          input) != Scenario::kBatteryOnlyInputs.end())
                batteryOnly.insert(batteryOnly.end(), {label, field, unit});
            // `storage` and `storageInputs` grow in step: show() pairs the field and the input at
            // the same index.
            storage.push_back(field);
            storageInputs.push_back(input);
            // The field is in the vector already, hence the minus one: the first gets key 10, the
            // second 11. Changes under one key join one undo step until closeStep().
            const int key = kStorageKeys + int(storage.size()) - 1;
            connect(field, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                    [this, input, key](double value) {
                        SimulationInputs next = this->document->inputs();
                        next.*input->field = value;
                        if (showing)
                            return;
                        // A level above the capacity computes nothing: the design keeps its
                        // last value while the field holds what is typed.
                        const Scenario::Problem problem = Scenario::checkChargeLevels(next);
                        // An empty text hides the note, so a valid keystroke also clears what an
                        // earlier one had caused.
                        showStorageProblem(problem.text);
                        if (problem.isNull())
                            this->document->change(
                                next, tr("Change %1").arg(QString::fromUtf8(input->label)), key);
                    });
            connect(field, &QAbstractSpinBox::editingFinished, this, [this, field, input] {
                // Without this, a later edit of the same field would still join the finished undo
                // step.
                this->document->closeStep();
                // What was not taken goes back to the design's value once the edit ends; the
                // note still says why.
                if (field->value() != this->document->inputs().*input->field) {
                    // show() checks the design's own values and overwrites the note, so the reason
                    // is saved before and put back after. For a level under a capacity of 100,
                    // typing 150 can have 1 and 15 accepted and 150 refused; leaving the field
                    // then brings back 15.
                    const QString why = storageNote->text();
                    show(this->document->inputs());
                    showStorageProblem(why);
                }
            });
        }
        return box;
    };
    QGroupBox *storageBox = addFields(tr("Storage"), Scenario::kStorageInputs);
    left->addWidget(storageBox);
    left->addWidget(addFields(tr("The chip's thresholds"), Scenario::kThresholdInputs));
    storageNote = noteLabel(QStringLiteral("storageNote"));
    left->addWidget(storageNote);
    storageNote->hide();

    // The kind of storage, and a supercapacitor's inputs, which only it reads.
    storageKind = new QComboBox;
    storageKind->setObjectName(QLatin1String(Scenario::kStorageKind.name));
    for (const Scenario::Choice &choice : Scenario::kStorageKind.choices) {
        storageKind->addItem(QString::fromUtf8(choice.label), choice.id);
        storageKind->setItemData(storageKind->count() - 1, QString::fromUtf8(choice.prose),
                                 Qt::ToolTipRole);
    }
    storageKind->setToolTip(tr("%1: a supercapacitor takes the place of the battery of the "
                               "first tab, and by the month counts as the battery of its "
                               "usable charge at its mean voltage.")
                                .arg(QString::fromUtf8(Scenario::kStorageKind.description)));
    // `activated` comes only from the user's choice, not from the setCurrentIndex() in show().
    connect(storageKind, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        SimulationInputs next = this->document->inputs();
        next.*Scenario::kStorageKind.field = storageKind->itemData(index).toInt();
        edit(next, tr("Change %1").arg(QString::fromUtf8(Scenario::kStorageKind.label)));
    });
    // The cast holds because addFields() gave the box a QGridLayout. The kind goes below the rows
    // already there, and takes two columns since it has no unit.
    auto *storageGrid = static_cast<QGridLayout *>(storageBox->layout());
    auto *kindLabel = new QLabel(QString::fromUtf8(Scenario::kStorageKind.label));
    kindLabel->setBuddy(storageKind);
    kindLabel->setToolTip(storageKind->toolTip());
    const int kindRow = storageGrid->rowCount();
    storageGrid->addWidget(kindLabel, kindRow, 0);
    storageGrid->addWidget(storageKind, kindRow, 1, 1, 2);
    capacitor = addFields(tr("Supercapacitor"), Scenario::kSupercapacitorInputs);
    left->addWidget(capacitor);

    // The load's states.
    auto *loadBox = new QGroupBox(tr("Load states"));
    auto *loadLayout = new QVBoxLayout(loadBox);
    load = new QTableWidget(0, 3);
    load->setObjectName(QStringLiteral("load"));
    load->setHorizontalHeaderLabels({tr("Name"), tr("Current (µA)"), tr("Duration (s)")});
    load->setToolTip(tr("The states the application runs through in one repeating period; "
                        "while a state is given, their average replaces the consumption."));
    load->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    load->setSelectionBehavior(QAbstractItemView::SelectRows);
    load->setSelectionMode(QAbstractItemView::SingleSelection);
    // A view does not take ownership of its delegates, so the table is made their parent. Column
    // 0, the name, keeps the ordinary text editor.
    load->setItemDelegateForColumn(1, new NumberDelegate(1e9, 3, load));
    load->setItemDelegateForColumn(2, new NumberDelegate(1e9, 3, load));
    // As tall as the column leaves it, and at least two states high: the tab's other
    // inputs (a supercapacitor's six among them) stay in sight without scrolling.
    load->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    load->setMinimumHeight(load->horizontalHeader()->sizeHint().height() +
                           2 * load->verticalHeader()->defaultSectionSize() +
                           2 * load->frameWidth());
    connect(load, &QTableWidget::itemChanged, this, [this] { editLoad(); });
    loadLayout->addWidget(load, 1);
    auto *loadButtons = new QHBoxLayout;
    auto button = [&](const QString &name, const QString &text, auto action) {
        return addButton(loadButtons, name, text, this, action);
    };
    button(QStringLiteral("addLoadState"), tr("Add"), [this] {
        SimulationInputs next = this->document->inputs();
        next.load.push_back({QString(), 0, 1});
        // The document signals the change before edit() returns, so show() has already made the
        // new row when it is selected here. The same order serves the new rule of a schedule.
        edit(next, tr("Add a load state"));
        load->setCurrentCell(int(next.load.size()) - 1, 0);
    });
    button(QStringLiteral("removeLoadState"), tr("Remove"), [this] {
        const int row = load->currentRow();
        SimulationInputs next = this->document->inputs();
        // currentRow() is -1 while no cell is current; the button then does nothing.
        if (row < 0 || row >= int(next.load.size()))
            return;
        next.load.erase(next.load.begin() + row);
        edit(next, tr("Remove a load state"));
    });
    button(QStringLiteral("moveLoadStateUp"), tr("Up"), [this] { moveLoadState(-1); });
    button(QStringLiteral("moveLoadStateDown"), tr("Down"), [this] { moveLoadState(1); });
    loadButtons->addStretch();
    loadLayout->addLayout(loadButtons);
    loadAverage = noteLabel(QStringLiteral("loadAverage"));
    loadLayout->addWidget(loadAverage);
    left->addWidget(loadBox, 1);

    // A cell of the device's own.
    cell = new QGroupBox(tr("A cell of my own"));
    cell->setObjectName(QStringLiteral("customTechnology"));
    cell->setCheckable(true);
    // A checkable box starts ticked. It is unticked before `toggled` is connected below, so this
    // does not arrive in editCell() as an edit.
    cell->setChecked(false);
    cell->setToolTip(tr("The cell's yield in each category of light, from its data sheet; "
                        "it replaces the technology of the first tab."));
    auto *cellGrid = new QGridLayout(cell);
    cellName = new QLineEdit;
    cellName->setObjectName(QStringLiteral("customTechnology.name"));
    cellName->setMaxLength(Scenario::kLongestName);
    cellGrid->addWidget(new QLabel(tr("Name")), 0, 0);
    cellGrid->addWidget(cellName, 0, 1, 1, int(kCategoryCount));
    cellGrid->addWidget(new QLabel(tr("Yield (µW/cm²)")), 2, 0);
    // The key -1 joins nothing: a new name is an undo step of its own. Leaving the field with the
    // name unchanged gives an equal design, for which the document makes no step.
    connect(cellName, &QLineEdit::editingFinished, this, [this] { editCell(-1); });
    for (std::size_t c = 0; c < kCategoryCount; ++c) {
        auto *field = new NumberEdit;
        field->setObjectName(QStringLiteral("customTechnology.yields[%1]").arg(c));
        field->setRange(0, 1e6);
        field->setDecimals(3);
        field->setToolTip(tr("Yield under %1 light (from %2 lux), µW/cm²: from 0.")
                              .arg(QLatin1String(kCategoryNames[c]))
                              .arg(LightLog::kLowerBoundLux[c]));
        const int column = int(c) + 1;
        cellGrid->addWidget(new QLabel(tr("%1 light").arg(QLatin1String(kCategoryNames[c]))), 1,
                            column);
        cellGrid->addWidget(field, 2, column);
        yields.push_back(field);
        // Each yield has its own key, from 40 for Low to 43 for Sunny, so that typing in one field
        // is one step and going on to the next field starts another.
        connect(field, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                [this, c] { editCell(kYieldKeys + int(c)); });
        connect(field, &QAbstractSpinBox::editingFinished, document, &DesignDocument::closeStep);
    }
    connect(cell, &QGroupBox::toggled, this, [this] { editCell(-1); });
    right->addWidget(cell);

    // The light.
    auto *lightBox = new QGroupBox(tr("Light"));
    auto *lightLayout = new QGridLayout(lightBox);
    lightKind = new QButtonGroup(this);
    const QString kinds[] = {tr("Built-in profile"), tr("Table of hours"), tr("Light log"),
                             QString::fromUtf8(Scenario::kSchedule.label)};
    const char *kindNames[] = {"lightBuiltIn", "lightTable", "lightLog", "lightSchedule"};
    for (int k = 0; k < kLightKinds; ++k) {
        // Two buttons to a row, each two columns wide: button 3 goes to row 3 / 2 = 1 and column 2
        // * (3 % 2) = 2.
        auto *radio = new QRadioButton(kinds[k]);
        radio->setObjectName(QLatin1String(kindNames[k]));
        lightKind->addButton(radio, k);
        // `clicked` is not emitted by setChecked(), so show() can move the mark without starting
        // an import or an edit.
        connect(radio, &QRadioButton::clicked, this, [this, k] {
            if (k == kFromLog) {
                // The click has moved the mark already, but the import may bring no log. Showing
                // the design again puts the mark back on the light that is really in use.
                emit importRequested();
                show(this->document->inputs());
            } else if (k == kFromSchedule) {
                useSchedule(lastRules.empty() ? std::vector<ScheduleRule>{kFirstRule} : lastRules,
                            tr("Use a weekly schedule"));
            } else {
                editLight();
            }
        });
        // At its own width, so that a click beside its text is no click on it.
        lightLayout->addWidget(radio, k / 2, 2 * (k % 2), 1, 2, Qt::AlignLeft);
    }
    lightKind->button(kFromSchedule)
        ->setToolTip(QString::fromUtf8(Scenario::kSchedule.description) + QLatin1Char('.'));
    builtIn = new QComboBox;
    builtIn->setObjectName(QLatin1String(Scenario::kProfile.name));
    for (const Scenario::Choice &choice : Scenario::kProfile.choices)
        builtIn->addItem(QString::fromUtf8(choice.label), choice.id);
    builtIn->setToolTip(QString::fromUtf8(Scenario::kProfile.description));
    lightLayout->addWidget(builtIn, 2, 0, 1, 2);
    auto *importButton = new QPushButton(tr("Import light log…"));
    importButton->setObjectName(QStringLiteral("importLightLog"));
    connect(importButton, &QPushButton::clicked, this, &DeviceTab::importRequested);
    lightLayout->addWidget(importButton, 2, 2, 1, 2);
    profileName = new QLineEdit;
    profileName->setObjectName(QStringLiteral("customProfile.name"));
    profileName->setMaxLength(Scenario::kLongestName);
    profileName->setPlaceholderText(tr("Name of the profile"));
    lightLayout->addWidget(profileName, 3, 0, 1, 4);
    hours = new QTableWidget(int(kMonthCount), int(kCategoryCount));
    hours->setObjectName(QStringLiteral("customProfile.hours"));
    QStringList categories;
    for (std::size_t c = 0; c < kCategoryCount; ++c)
        categories << tr("%1 (h)").arg(QLatin1String(kCategoryNames[c]));
    hours->setHorizontalHeaderLabels(categories);
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QLocale(QLocale::English).standaloneMonthName(m, QLocale::ShortFormat);
    hours->setVerticalHeaderLabels(months);
    hours->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // All twelve months in sight where the screen allows.
    hours->verticalHeader()->setDefaultSectionSize(hours->fontMetrics().height() + 6);
    hours->setMinimumHeight(hours->horizontalHeader()->sizeHint().height() +
                            int(kMonthCount) * (hours->fontMetrics().height() + 6) +
                            2 * hours->frameWidth());
    // The delegate limits one cell at a time and does not see the sum of a month's four
    // categories; the profile as a whole is checked in editLight().
    hours->setItemDelegate(new NumberDelegate(kHoursPerMonth, 2, hours));
    hours->setToolTip(tr("Hours per month in each category of light, at most %1 in a month.")
                          .arg(kHoursPerMonth));
    // The order of the pages counts: show() selects page 0 for the hours and page 1 for the
    // schedule.
    lightPages = new QStackedWidget;
    lightPages->addWidget(hours);

    // The schedule's rules, a later one over an earlier one, and why the typed ones are none.
    auto *schedulePage = new QWidget;
    auto *scheduleLayout = new QVBoxLayout(schedulePage);
    scheduleLayout->setContentsMargins(0, 0, 0, 0);
    // The number of columns and their headers come from the vocabulary, but showSchedule() and
    // editSchedule() use fixed positions: days, from, to and lux in columns 0 to 3. A change in
    // the order of the members has to be followed there.
    rules = new QTableWidget(0, int(Scenario::kSchedule.members.size()));
    rules->setObjectName(QLatin1String(Scenario::kSchedule.name));
    QStringList ruleHeaders;
    for (std::size_t i = 0; i < Scenario::kSchedule.members.size(); ++i) {
        const QString unit = QString::fromUtf8(Scenario::kSchedule.memberUnits[i]);
        const QString label = QString::fromUtf8(Scenario::kSchedule.memberLabels[i]);
        ruleHeaders << (unit.isEmpty() ? label : tr("%1 (%2)").arg(label, unit));
    }
    rules->setHorizontalHeaderLabels(ruleHeaders);
    rules->setToolTip(tr("%1. Days: a day or a range of days (mon, mon-fri, sat-sun, fri-mon); "
                         "from and to: 00:00 to 24:00, to after from.")
                          .arg(QString::fromUtf8(Scenario::kSchedule.description)));
    rules->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    rules->verticalHeader()->setDefaultSectionSize(hours->fontMetrics().height() + 6);
    rules->setSelectionBehavior(QAbstractItemView::SelectRows);
    rules->setSelectionMode(QAbstractItemView::SingleSelection);
    rules->setItemDelegateForColumn(3, new NumberDelegate(1e9, 2, rules));
    connect(rules, &QTableWidget::itemChanged, this, [this] { editSchedule(); });
    scheduleLayout->addWidget(rules, 1);
    auto *ruleButtons = new QHBoxLayout;
    auto ruleButton = [&](const QString &name, const QString &text, auto action) {
        return addButton(ruleButtons, name, text, this, action);
    };
    ruleButton(QStringLiteral("addScheduleRule"), tr("Add"), [this] {
        std::vector<ScheduleRule> next = this->document->inputs().schedule;
        // A new rule repeats the last one, so it starts from values the design already accepts.
        // The longer list can still be refused as a whole; then no row is added and the note gives
        // the reason.
        next.push_back(next.empty() ? kFirstRule : next.back());
        if (const Scenario::Problem problem = Scenario::checkSchedule(next); !problem.isNull()) {
            showScheduleProblem(problem.message());
            return;
        }
        useSchedule(next, tr("Add a schedule rule"));
        rules->setCurrentCell(int(next.size()) - 1, 0);
    });
    removeRule = ruleButton(QStringLiteral("removeScheduleRule"), tr("Remove"), [this] {
        const int row = rules->currentRow();
        std::vector<ScheduleRule> next = this->document->inputs().schedule;
        // An empty schedule means that there is none, so removing the last rule would silently
        // switch the light to a profile. Disabling the button in showSchedule() follows the same
        // rule.
        if (row < 0 || row >= int(next.size()) || next.size() < 2)
            return;
        next.erase(next.begin() + row);
        useSchedule(next, tr("Remove a schedule rule"));
    });
    removeRule->setToolTip(tr("A schedule keeps one rule at least: choose another light to "
                              "leave it."));
    ruleButton(QStringLiteral("moveScheduleRuleUp"), tr("Up"), [this] { moveScheduleRule(-1); });
    ruleButton(QStringLiteral("moveScheduleRuleDown"), tr("Down"), [this] { moveScheduleRule(1); });
    ruleButtons->addStretch();
    scheduleLayout->addLayout(ruleButtons);
    scheduleNote = noteLabel(QStringLiteral("scheduleNote"));
    scheduleLayout->addWidget(scheduleNote);
    scheduleNote->hide();
    lightPages->addWidget(schedulePage);
    lightLayout->addWidget(lightPages, 4, 0, 1, 4);

    lightNote = noteLabel(QStringLiteral("lightNote"));
    lightLayout->addWidget(lightNote, 5, 0, 1, 4);
    connect(builtIn, QOverload<int>::of(&QComboBox::activated), this, [this] {
        // editLight() asks the button group which light is chosen, so the button has to be set
        // first.
        lightKind->button(0)->setChecked(true);
        editLight();
    });
    connect(profileName, &QLineEdit::editingFinished, this, [this] { editLight(); });
    connect(hours, &QTableWidget::itemChanged, this, [this] {
        // editLight() has this guard too, but too late for this handler: filling the table from
        // show() would already have moved the mark to "Table of hours".
        if (showing)
            return;
        lightKind->button(1)->setChecked(true);
        editLight();
    });
    right->addWidget(lightBox, 1);

    // The widgets that show() fills must exist from here on. The call below gives them their first
    // values, since the document has no reason to signal a change now.
    connect(document, &DesignDocument::changed, this, [this] { show(this->document->inputs()); });
    show(document->inputs());
}

DeviceTab::~DeviceTab()
{
    // A cell in the middle of its edit commits when its editor goes; nothing here takes it.
    load->blockSignals(true);
    hours->blockSignals(true);
    rules->blockSignals(true);
}

// For edits that are complete in themselves: no field key is passed, so no later change joins the
// step. Nothing is handed over while show() is filling the widgets.
void DeviceTab::edit(const SimulationInputs &next, const QString &what)
{
    if (!showing)
        document->change(next, what);
}

// Fills the tab from `inputs`. Spin boxes and tables signal a change when set by code too, so
// `showing` has to stay true from the first line to the last. A return in between would leave it
// set, and the tab would ignore every later edit.
void DeviceTab::show(const SimulationInputs &inputs)
{
    showing = true;
    // A field being typed into keeps its text while it holds the document's value.
    auto showValue = [](NumberEdit *field, double value) {
        if (field->value() != value)
            field->setValue(value);
    };
    for (std::size_t i = 0; i < storage.size(); ++i)
        showValue(storage[i], inputs.*storageInputs[i]->field);
    // findData() gives -1 for a value without an entry, and the box then shows no choice at all
    // instead of a wrong one.
    const int kind = storageKind->findData(inputs.*Scenario::kStorageKind.field);
    if (storageKind->currentIndex() != kind)
        storageKind->setCurrentIndex(kind);
    // Only the chosen kind's inputs are shown: a supercapacitor has its leakage in place of
    // the battery's self-discharge and its minimum and restart voltage in place of the
    // reserve and the restart charge, and the tab fits a laptop's screen either way.
    const bool supercapacitor = inputs.storageKind == kSupercapacitorStorage;
    capacitor->setVisible(supercapacitor);
    for (QWidget *widget : batteryOnly)
        widget->setVisible(!supercapacitor);
    // The first tab's capacity may have fallen below a level set here.
    showStorageProblem(Scenario::checkChargeLevels(inputs).text);

    // The cells are changed in place: one of them may be in the middle of its edit.
    load->setRowCount(int(inputs.load.size()));
    // The rows must follow the order of inputs.load, because removing and moving a state use the
    // table's row as the index into that vector.
    for (std::size_t i = 0; i < inputs.load.size(); ++i) {
        const LoadState &state = inputs.load[i];
        setCell(load, int(i), 0, state.name);
        setCell(load, int(i), 1, state.current);
        setCell(load, int(i), 2, state.seconds);
    }
    showLoadAverage(inputs);

    cell->setChecked(inputs.customTechnology.has_value());
    // Without a cell of its own, the fields show the technology's yields to start from.
    CustomTechnology own;
    // An unticked group box disables its fields but still shows them. Ticking it runs editCell(),
    // which reads these very yields, so the new cell begins as a copy of the technology's.
    if (inputs.customTechnology) {
        own = *inputs.customTechnology;
    } else {
        const auto table = ReferenceData::technologyYields(inputs.technologyId);
        std::copy(table.begin(), table.end(), own.yields.begin());
    }
    cellName->setText(own.name);
    for (std::size_t c = 0; c < kCategoryCount; ++c)
        showValue(yields[c], own.yields[c]);

    builtIn->setCurrentIndex(builtIn->findData(inputs.profileId));
    // Null once the design's profile no longer matches the log in name, hours and origin; the
    // light then counts as a table.
    const LightLogProfile *log = document->lightLog();
    const bool fromLog = log != nullptr;
    // A schedule takes the place of every profile while it has a rule.
    const bool scheduled = !inputs.schedule.empty();
    // False under a schedule even if the design holds a custom profile as well. The button is
    // chosen in this order: schedule, built-in profile, log, table.
    const bool custom = inputs.customProfile.has_value() && !scheduled;
    lightKind->button(scheduled ? kFromSchedule
                      : !custom ? 0
                      : fromLog ? kFromLog
                                : 1)
        ->setChecked(true);
    builtIn->setEnabled(!custom && !scheduled);
    profileName->setEnabled(custom);
    // A schedule has no name of its own to give.
    profileName->setVisible(!scheduled);
    hours->setEnabled(custom);
    lightPages->setCurrentIndex(scheduled ? 1 : 0);
    showSchedule(inputs);
    // The hours the light gives; a table typed next starts from them.
    IlluminationProfile shown{};
    // The same order of precedence as for the button. The hours are filled in for a built-in
    // profile too, so that a click on "Table of hours" makes a custom profile out of what is
    // displayed.
    if (scheduled) {
        shown = Schedule::profile(inputs.schedule);
    } else if (inputs.customProfile) {
        shown = inputs.customProfile->hours;
    } else {
        const auto table = ReferenceData::profileHours(inputs.profileId);
        std::copy(table.begin(), table.end(), shown.begin());
    }
    profileName->setText(custom ? inputs.customProfile->name : QString());
    for (std::size_t m = 0; m < kMonthCount; ++m) {
        for (std::size_t c = 0; c < kCategoryCount; ++c)
            setCell(hours, int(m), int(c), shown[m][c]);
    }
    if (scheduled) {
        // A rule has days and times but no month, so the first month's hours stand for all twelve.
        QStringList each;
        for (std::size_t c = 0; c < kCategoryCount; ++c)
            each << tr("%1 %2 h").arg(QLatin1String(kCategoryNames[c]),
                                      Scenario::plainNumber(shown[0][c]));
        lightNote->setText(tr("In every month, the week's share of its %1 h: %2; the rest is "
                              "dark. The schedule replaces the profile of the first tab.")
                               .arg(kHoursPerMonth)
                               .arg(each.join(QStringLiteral(", "))));
    } else if (fromLog)
        lightNote->setText(logNote(*log));
    else if (inputs.customProfile)
        lightNote->setText(tr("The table replaces the profile of the first tab."));
    else
        lightNote->setText(tr("The hours of the profile chosen on the first tab."));
    showing = false;
}

void DeviceTab::showLoadAverage(const SimulationInputs &inputs)
{
    // An empty list is no error, so it is answered before averageCurrent(), whose error text would
    // otherwise take the place of the average.
    if (inputs.load.empty()) {
        loadAverage->setText(tr("No load states: the consumption of the first tab counts."));
        return;
    }
    QString error;
    const std::optional<double> average = Load::averageCurrent(inputs.load, &error);
    loadAverage->setText(average ? tr("Average current: %1 µA, in place of the consumption.")
                                       .arg(Scenario::plainNumber(*average, 3))
                                 : error);
}

// Reads the whole table again, whichever cell changed, and checks the states together. If they are
// refused, the typed cells stay as they are for correction, the design keeps its last load, and
// the line below the table gives the reason in place of the average.
void DeviceTab::editLoad()
{
    if (showing)
        return;
    std::vector<LoadState> states;
    for (int r = 0; r < load->rowCount(); ++r) {
        const QTableWidgetItem *name = load->item(r, 0);
        states.push_back(
            {name ? name->text() : QString(), numberAt(load, r, 1), numberAt(load, r, 2)});
    }
    const Scenario::Problem problem = Scenario::checkLoad(states);
    if (!problem.isNull()) {
        loadAverage->setText(problem.message());
        return;
    }
    SimulationInputs next = document->inputs();
    next.load = states;
    edit(next, tr("Change the load"));
}

// Swaps the current state with its neighbour, above for -1 and below for 1. Moving row 0 up gives
// -1 and is refused, as is moving the last row down. `row` needs its own test: without a current
// row, -1 + 1 would look like the valid row 0.
void DeviceTab::moveLoadState(int by)
{
    const int row = load->currentRow();
    const int to = row + by;
    SimulationInputs next = document->inputs();
    if (row < 0 || to < 0 || to >= int(next.load.size()))
        return;
    std::swap(next.load[std::size_t(row)], next.load[std::size_t(to)]);
    edit(next, tr("Move a load state"));
    // The selection moves along with the state, so repeated clicks carry the same one further.
    load->setCurrentCell(to, std::max(0, load->currentColumn()));
}

void DeviceTab::showSchedule(const SimulationInputs &inputs)
{
    // Without a schedule the table keeps the last rules, to come back to.
    if (inputs.schedule.empty())
        return;
    // Choosing another light clears the design's schedule; this copy lets the schedule button
    // bring the rules back.
    lastRules = inputs.schedule;
    rules->setRowCount(int(inputs.schedule.size()));
    for (std::size_t i = 0; i < inputs.schedule.size(); ++i) {
        const ScheduleRule &rule = inputs.schedule[i];
        setCell(rules, int(i), 0, Schedule::daysText(rule.days));
        setCell(rules, int(i), 1, Schedule::timeText(rule.from));
        setCell(rules, int(i), 2, Schedule::timeText(rule.to));
        setCell(rules, int(i), 3, rule.lux);
    }
    removeRule->setEnabled(inputs.schedule.size() > 1);
    // The cells now hold the design's rules again, so a note about refused text no longer applies.
    showScheduleProblem(QString());
}

void DeviceTab::editSchedule()
{
    if (showing)
        return;
    const auto text = [this](int row, int column) {
        const QTableWidgetItem *item = rules->item(row, column);
        return item ? item->text().trimmed() : QString();
    };
    // All rows must be valid before any is taken. To turn 08:00 to 18:00 into 19:00 to 23:00, the
    // new start is typed first and refused, since the end is not after it. The cell keeps the
    // 19:00, and once the end is 23:00 both are read together and accepted.
    std::vector<ScheduleRule> next;
    for (int r = 0; r < rules->rowCount(); ++r) {
        ScheduleRule rule;
        const Scenario::Problem problem = Scenario::scheduleRule(text(r, 0), text(r, 1), text(r, 2),
                                                                 numberAt(rules, r, 3), r, rule);
        // An invalid rule computes nothing: the design keeps its last schedule.
        if (!problem.isNull()) {
            showScheduleProblem(problem.message());
            return;
        }
        next.push_back(rule);
    }
    // Cleared here and not left to showSchedule(): if the text was typed back to the design's own
    // rules, the document sees no change and show() does not run.
    showScheduleProblem(QString());
    useSchedule(next, tr("Change the weekly schedule"));
}

// The check's words without the file's member name, which the field beside it says.
void DeviceTab::showStorageProblem(const QString &text)
{
    // at(0) needs a character to read, so an empty text is passed on as it is.
    storageNote->setText(text.isEmpty() ? text : text.at(0).toUpper() + text.mid(1));
    storageNote->setVisible(!text.isEmpty());
}

void DeviceTab::showScheduleProblem(const QString &text)
{
    scheduleNote->setText(text);
    scheduleNote->setVisible(!text.isEmpty());
}

void DeviceTab::useSchedule(const std::vector<ScheduleRule> &next, const QString &what)
{
    // Starts from the whole design, so that the rules and the profile change in one undo step.
    SimulationInputs inputs = document->inputs();
    inputs.schedule = next;
    // A design lit by a schedule keeps no profile of its own that it does not use.
    inputs.customProfile.reset();
    edit(inputs, what);
}

void DeviceTab::moveScheduleRule(int by)
{
    const int row = rules->currentRow();
    const int to = row + by;
    std::vector<ScheduleRule> next = document->inputs().schedule;
    if (row < 0 || to < 0 || to >= int(next.size()))
        return;
    // The order is part of the light, since a later rule goes over an earlier one: where two rules
    // overlap, swapping them can change the hours.
    std::swap(next[std::size_t(row)], next[std::size_t(to)]);
    useSchedule(next, tr("Move a schedule rule"));
    rules->setCurrentCell(to, std::max(0, rules->currentColumn()));
}

// Takes the cell's name, tick and yields from the widgets as one value. `key` is the field whose
// keystrokes join one step, or -1 for the name and the tick, which stand alone.
void DeviceTab::editCell(int key)
{
    if (showing)
        return;
    SimulationInputs next = document->inputs();
    if (!cell->isChecked()) {
        next.customTechnology.reset();
    } else {
        CustomTechnology own;
        own.name = cellName->text().trimmed();
        // An empty name is replaced, and the replacement appears in the field as soon as the
        // changed design is shown.
        if (own.name.isEmpty())
            own.name = tr("My cell");
        for (std::size_t c = 0; c < kCategoryCount; ++c)
            own.yields[c] = yields[c]->value();
        const Scenario::Problem problem = Scenario::checkCustomTechnology(own);
        if (!problem.isNull()) {
            // The fields go back to the design's cell. If the box had just been ticked, this
            // unticks it again, as the design still has no cell of its own.
            show(document->inputs());
            return;
        }
        next.customTechnology = own;
    }
    // Handed to the document directly, because edit() has no way to pass the key.
    if (!showing)
        document->change(next, tr("Change the cell"), key);
}

void DeviceTab::editLight()
{
    if (showing)
        return;
    SimulationInputs next = document->inputs();
    // A schedule takes precedence over every profile, so the light chosen here would have no
    // effect while rules remained.
    next.schedule.clear();
    // Any button but the first means the hours in the table. That includes the light log's: a new
    // name typed while a log is in use arrives here, no longer matches the log's, and the light is
    // then shown as a table.
    if (lightKind->checkedId() == 0) {
        next.customProfile.reset();
        next.profileId = builtIn->currentData().toInt();
    } else {
        CustomProfile own;
        own.name = profileName->text().trimmed();
        if (own.name.isEmpty())
            own.name = tr("My profile");
        // These are the hours that show() last put in the table, plus what was typed since. Coming
        // from a schedule, they are the schedule's monthly hours, now free to be edited.
        for (std::size_t m = 0; m < kMonthCount; ++m) {
            for (std::size_t c = 0; c < kCategoryCount; ++c)
                own.hours[m][c] = numberAt(hours, int(m), int(c));
        }
        const Scenario::Problem problem = Scenario::checkCustomProfile(own);
        if (!problem.isNull()) {
            show(document->inputs());
            // Set after show(), which writes its own text into this label.
            lightNote->setText(problem.message());
            return;
        }
        next.customProfile = own;
    }
    edit(next, tr("Change the light"));
}

QString DeviceTab::logNote(const LightLogProfile &log)
{
    // Where the months and the hour-by-hour run rest on little, as the import warned.
    const QString column = log.replay ? log.replay->column : QString();
    // arg() with several strings fills all places in one pass, so a log whose name contains "%2"
    // is not filled in a second time.
    QStringList lines{column.isEmpty()
                          ? tr("From the light log %1: %2.").arg(log.name, spanText(log))
                          : tr("From the column %1 of the light log %2: %3.")
                                .arg(Scenario::printableName(column), log.name, spanText(log))};
    const QStringList warnings =
        log.replay ? LightLog::replayWarnings(*log.replay, &log) : QStringList();
    // The replay's warnings come first; those on coverage are used only if there is no replay or
    // it gives none. Each becomes a line of its own, with a capital and a full stop added.
    for (const QString &warning : warnings.isEmpty() ? LightLog::coverageWarnings(log) : warnings)
        lines << warning.left(1).toUpper() + warning.mid(1) + QLatin1Char('.');
    return lines.join(QLatin1Char('\n'));
}

// Words the span as length, dates and months. A log from 2024-03-01 to 2024-03-15 with hours in
// March only gives "2 weeks, 2024-03-01 to 03-15, repeated for every month".
QString DeviceTab::spanText(const LightLogProfile &log)
{
    // The distance between the dates, not the number of days touched: the same day twice gives 0.
    // That case is tested first because 0 is also a multiple of 7. Then 7 is one week, 28 is 4
    // weeks, and 35 stays "35 days".
    const qint64 days = log.firstDay.daysTo(log.lastDay);
    QString length;
    if (days < 1)
        length = tr("less than a day");
    else if (days % 7 == 0 && days < 35)
        length = days == 7 ? tr("one week") : tr("%1 weeks").arg(days / 7);
    else
        length = days == 1 ? tr("one day") : tr("%1 days").arg(days);
    // The year is left out of the last day when it is the first day's year.
    const QString last = log.lastDay.year() == log.firstDay.year()
                             ? log.lastDay.toString(QStringLiteral("MM-dd"))
                             : log.lastDay.toString(Qt::ISODate);
    // Counts the months with any logged time at all, so a single hour is enough for a month to
    // count as measured.
    int logged = 0;
    for (const double h : log.loggedHours)
        logged += h > 0 ? 1 : 0;
    const QString months = logged >= int(kMonthCount) ? tr("every month measured")
                           : logged == 1              ? tr("repeated for every month")
                                         : tr("%1 months measured, the others take the whole "
                                              "log's share")
                                               .arg(logged);
    return tr("%1, %2 to %3, %4").arg(length, log.firstDay.toString(Qt::ISODate), last, months);
}
