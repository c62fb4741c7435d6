#pragma once

// The about dialog: the maker's logo, the tool's name, what it is for, its author and
// version, and links to the maker's web page and mailbox. Its form places every child at
// a fixed position; the main window runs it modally and destroys it when it closes.

#include <QDialog>

#include <memory>

namespace Ui {
class aboutDialog;
}

class aboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit aboutDialog(QWidget *parent);
    ~aboutDialog() override;

private:
    std::unique_ptr<Ui::aboutDialog> ui;
};
