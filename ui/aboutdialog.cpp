#include "aboutdialog.h"

#include "ui_aboutdialog.h"

aboutDialog::aboutDialog(QWidget *parent) : QDialog(parent), ui(new Ui::aboutDialog)
{
    ui->setupUi(this);

    // Every text in full at the desktop's fonts. Where the form's size is too small for its
    // label, the label grows from its place: the name to the right, the description
    // downwards, with the buttons below it moving down as far. The dialog grows by as much
    // as its children now reach beyond the form's.
    const QRect formChildren = childrenRect();
    QLabel *name = ui->label_2;
    name->resize(name->size().expandedTo(name->sizeHint()));
    QLabel *description = ui->label_3;
    const int lacking = description->heightForWidth(description->width()) - description->height();
    if (lacking > 0) {
        description->setFixedHeight(description->height() + lacking);
        ui->buttonBox->move(ui->buttonBox->pos() + QPoint(0, lacking));
    }
    const QRect children = childrenRect();
    resize(size() + QSize(qMax(0, children.right() - formChildren.right()),
                          qMax(0, children.bottom() - formChildren.bottom())));
}

aboutDialog::~aboutDialog() = default;
