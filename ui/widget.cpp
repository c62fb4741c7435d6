#include "widget.h"

#include "charttooltips.h"
#include "ui_widget.h"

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

    // The logo button (about dialog) and the Help button (help document) connect here.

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
