#include "widget.h"

#include "aboutdialog.h"
#include "charttooltips.h"
#include "designanswers.h"
#include "desktopopener.h"
#include "helpdocument.h"
#include "ui_widget.h"

#include <QDir>
#include <QMessageBox>
#include <QTabBar>

#include <cmath>

namespace {

// The number as the field shows it. The arrow and page keys add the step in binary
// floating point, so after 40.01 and Page Down the field holds 30.009999999999998 while it
// shows 30.01; the computation gets the number the user sees, the same double that typing
// it gives.
double shownValue(const QDoubleSpinBox *field)
{
    const double scale = std::pow(10.0, field->decimals());
    return std::round(field->value() * scale) / scale;
}

} // namespace

Widget::Widget(QWidget *parent) : QWidget(parent), ui(new Ui::Widget)
{
    // The form sets every default before anything is connected, so the defaults start no
    // computation of their own.
    ui->setupUi(this);
    setAttribute(Qt::WA_AlwaysShowToolTips, true);
    // The lone tab has nothing to choose: no focus stop there. Each group of choices is one
    // stop, at its checked button, as Qt makes it once a button of the group has had the
    // focus; the arrow keys move within the group.
    ui->tabWidget->tabBar()->setFocusPolicy(Qt::NoFocus);
    for (const QButtonGroup *group : {ui->btGrroupIlluminationProfile, ui->btGroupTechno}) {
        const auto buttons = group->buttons();
        for (QAbstractButton *button : buttons) {
            if (!button->isChecked())
                button->setFocusPolicy(Qt::FocusPolicy(button->focusPolicy() & ~Qt::TabFocus));
        }
    }

    connect(ui->btGroupTechno, PELLIX_GROUP_ID_CLICKED, this, SLOT(update()));
    connect(ui->btGrroupIlluminationProfile, PELLIX_GROUP_ID_CLICKED, this, SLOT(update()));
    connect(ui->StartDate, SIGNAL(dateChanged(QDate)), this, SLOT(update()));
    connect(ui->Idd, SIGNAL(valueChanged(double)), this, SLOT(update()));
    connect(ui->BattCapacity, SIGNAL(valueChanged(double)), this, SLOT(update()));
    connect(ui->BattVoltage, SIGNAL(valueChanged(double)), this, SLOT(update()));
    connect(ui->ChargeInit, SIGNAL(valueChanged(double)), this, SLOT(update()));
    connect(ui->CellSize, SIGNAL(valueChanged(double)), this, SLOT(update()));

    connect(ui->QclinkTarrow, SIGNAL(clicked(bool)), this, SLOT(infoDialogBox()));
    connect(ui->btDoc, SIGNAL(clicked(bool)), this, SLOT(appNoteDoc()));

    // Nothing changes an input between the connections above and this point, so update()
    // never runs before the charts exist.
    charts.build(ui->vlOverTheYear);
    new ChartToolTips(charts, this);
    answers = new DesignAnswers({this, ui->tabWidget, ui->verticalLayout_2}, charts);
    connect(answers, &DesignAnswers::cellAreaChosen, ui->CellSize, &QDoubleSpinBox::setValue);
    connect(answers, &DesignAnswers::capacityChosen, ui->BattCapacity, &QDoubleSpinBox::setValue);

    // Help and the about dialog's links reach the desktop through QDesktopServices; this
    // sees an opener that fails and says so, over the window that asked.
    auto *desktop = new DesktopOpener(this);
    connect(desktop, &DesktopOpener::failed, this,
            [this](const QUrl &url, const QString &problem, QWidget *asker) {
                if (url.isLocalFile())
                    tellNotOpened(this, tr("Help"), tr("The application note could not be opened."),
                                  problem);
                else
                    tellNotOpened(asker ? asker : this, tr("Link"),
                                  tr("The link could not be opened."), problem);
            });
    update();
}

Widget::~Widget() = default;

void Widget::update()
{
    SimulationInputs inputs;
    inputs.technologyId = ui->btGroupTechno->checkedId();
    inputs.profileId = ui->btGrroupIlluminationProfile->checkedId();
    inputs.consumption = shownValue(ui->Idd);
    inputs.cellArea = shownValue(ui->CellSize);
    inputs.initialCharge = shownValue(ui->ChargeInit);
    inputs.batteryVoltage = shownValue(ui->BattVoltage);
    inputs.batteryCapacity = shownValue(ui->BattCapacity);
    inputs.startDate = ui->StartDate->date();

    const SimulationResult result = EnergyBalance::compute(inputs);
    charts.refresh(result, inputs);
    answers->refresh(inputs, result);
}

void Widget::infoDialogBox()
{
    // exec() deletes a dialog that has this attribute as soon as it returns, and copes
    // with the dialog being destroyed with the window while it runs.
    auto *dialog = new aboutDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
}

void Widget::appNoteDoc()
{
    QString problem;
    const QString path = HelpDocument::writeLocalCopy(&problem);
    if (!path.isEmpty() && HelpDocument::open(QUrl::fromLocalFile(path)))
        return;
    if (problem.isEmpty())
        problem = tr("No program on this desktop opened %1.").arg(QDir::toNativeSeparators(path));
    tellNotOpened(this, tr("Help"), tr("The application note could not be opened."), problem);
}

void Widget::tellNotOpened(QWidget *parent, const QString &title, const QString &text,
                           const QString &problem)
{
    // Window-modal and not waiting: the window under it stays as it was.
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box->setInformativeText(problem);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
