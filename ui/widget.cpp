#include "widget.h"

#include "aboutdialog.h"
#include "charttooltips.h"
#include "helpdocument.h"
#include "ui_widget.h"

#include <QDir>
#include <QMessageBox>

Widget::Widget(QWidget *parent) : QWidget(parent), ui(new Ui::Widget)
{
    // The form sets every default before anything is connected, so the defaults start no
    // computation of their own.
    ui->setupUi(this);
    setAttribute(Qt::WA_AlwaysShowToolTips, true);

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
    update();
}

Widget::~Widget()
{
    delete ui;
}

void Widget::update()
{
    SimulationInputs inputs;
    inputs.technologyId = ui->btGroupTechno->checkedId();
    inputs.profileId = ui->btGrroupIlluminationProfile->checkedId();
    inputs.consumption = ui->Idd->value();
    inputs.cellArea = ui->CellSize->value();
    inputs.initialCharge = ui->ChargeInit->value();
    inputs.batteryVoltage = ui->BattVoltage->value();
    inputs.batteryCapacity = ui->BattCapacity->value();
    inputs.startDate = ui->StartDate->date();

    const SimulationResult result = EnergyBalance::compute(inputs);
    charts.refresh(result, inputs);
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

    // Window-modal and not waiting: the main window stays as it was.
    auto *box =
        new QMessageBox(QMessageBox::Warning, tr("Help"),
                        tr("The application note could not be opened."), QMessageBox::Ok, this);
    box->setInformativeText(problem);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
