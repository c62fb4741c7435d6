/*
 * Opens top-level windows that repaint through a callback, and asks for an image size. The size
 * question goes to a function held for the whole process if one is set, and otherwise to a modal
 * dialog.
 */
#include "chartwindow.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPainter>
#include <QSpinBox>
#include <QWidget>

namespace {

ChartWindow::SizeAsker &sizeAsker()
{
    // Starts out empty, which askSize() takes to mean the dialog. As a local static it is
    // constructed on first use.
    static ChartWindow::SizeAsker asker;
    return asker;
}

class Window : public QWidget
{
public:
    Window(QWidget *parent, const QString &title, ChartWindow::Draw draw)
        : QWidget(parent, Qt::Window), draw(std::move(draw))
    {
        setObjectName(QStringLiteral("chartWindow"));
        // The window deletes itself on closing, so whoever keeps the pointer from open() needs a
        // guarded one such as QPointer.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(title);
        resize(1000, 560);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The callback gets the size of this moment, so a resized window is drawn anew and not
        // stretched. It must not be empty: calling an empty std::function throws.
        draw(painter, size());
    }

private:
    ChartWindow::Draw draw;
};

std::optional<QSize> askWithDialog(QWidget *parent, const QSize &suggested)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("imageSizeDialog"));
    dialog.setWindowTitle(QObject::tr("Image size"));
    auto *form = new QFormLayout(&dialog);
    auto field = [&](const char *name, int value) {
        auto *box = new QSpinBox;
        box->setObjectName(QLatin1String(name));
        // The range comes before the value because a spin box starts with a maximum of 99, which
        // would cut 1600 down to 99. A suggestion outside the range is clamped: 20000 becomes
        // 10000.
        box->setRange(100, 10000);
        box->setSuffix(QObject::tr(" px"));
        box->setValue(value);
        return box;
    };
    QSpinBox *width = field("imageWidth", suggested.width());
    QSpinBox *height = field("imageHeight", suggested.height());
    form->addRow(QObject::tr("Width"), width);
    form->addRow(QObject::tr("Height"), height);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // Cancel, Escape and closing the dialog all end here with no size.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return QSize(width->value(), height->value());
}

} // namespace

namespace ChartWindow {

void setSizeAsker(SizeAsker asker)
{
    sizeAsker() = std::move(asker);
}

std::optional<QSize> askSize(QWidget *parent, const QSize &suggested)
{
    return sizeAsker() ? sizeAsker()(parent, suggested) : askWithDialog(parent, suggested);
}

QWidget *open(QWidget *parent, const QString &title, Draw draw)
{
    auto *window = new Window(parent, title, std::move(draw));
    window->show();
    return window;
}

} // namespace ChartWindow
