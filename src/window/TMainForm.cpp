// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/TMainForm.h"

#include "Version.h"
#include "server/hostfs/HostPath.h"
#include "serverwindow/WindowLayout.h"
#include "serverwindow/WindowTexts.h"
#include "window/ApplicationTitle.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QIcon>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <optional>

// The icon is compiled into this static library; its resources must be
// pulled in by name, outside any namespace.
static void InitWindowResources()
{
    Q_INIT_RESOURCE(Torvane);
}

namespace torvane {

namespace {

QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QRect Placed(const ControlBox& box)
{
    return {box.left, box.top, box.width, box.height};
}

// The line that names the served folder is shortened in its middle where
// it would not fit the pane's width.
QString Banner(const ServerSettings& settings, const QFontMetrics& metrics, int width)
{
    QString banner;
    for (const std::string& line : BannerHead())
        banner += QString::fromStdString(line) + "\n";
    const std::string drives = ServedDrivesLine(AbsoluteFolder(settings.servedFolder), settings.drives);
    return banner + metrics.elidedText(QString::fromStdString(drives), Qt::ElideMiddle, width) + "\n";
}

QFont ControlFont()
{
    QFont font(FromView(ControlFontFamily));
    font.setPixelSize(ControlFontPixels);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// One log line stays one line in the pane, whatever a name from the cable
// holds: what the pane would take as a line or paragraph break is shown as
// a symbol.
QString OneLine(QString text)
{
    for (QChar& c : text) {
        switch (c.unicode()) {
        case u'\n': c = QChar(0x240A); break; // SYMBOL FOR LINE FEED
        case u'\r': c = QChar(0x240D); break; // SYMBOL FOR CARRIAGE RETURN
        case QChar::LineSeparator:
        case QChar::ParagraphSeparator:
        case 0xFDD0: // Qt's frame markers
        case 0xFDD1: c = QChar::ReplacementCharacter; break;
        default: break;
        }
    }
    return text;
}

// Why a log line's outcome came out as it did, kept with the line.
struct LineReason final : QTextBlockUserData {
    explicit LineReason(QString reason) : text(std::move(reason)) {}
    QString text;
};

} // namespace

TMainForm::TMainForm(const ServerSettings& settings, int portIndex, ServerWatcher* watcher)
    : watcher_(watcher), fanOut_(ServerOperator{*this, *this, this, this, nullptr, this}, watcher),
      stack_(fanOut_.Combined(), *this, settings)
{
    InitWindowResources();
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/torvane/TorvaneIcon.xpm")));
    setFont(ControlFont());
    move(WindowFrame.left, WindowFrame.top); // before the window exists: the frame's corner
    FitOuterSize();
    CreateControls(settings);
    rgPort->SetItemIndex(portIndex);
    FormCreate();
}

void TMainForm::CreateControls(const ServerSettings& settings)
{
    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(Placed(LogPaneBox));
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->viewport()->installEventFilter(this);
    // The width a line has before it wraps; the viewport is not laid out yet.
    const int lineWidth = Memo1->contentsRect().width() - 2 * int(Memo1->document()->documentMargin());
    Memo1->setPlainText(Banner(settings, Memo1->fontMetrics(), lineWidth));

    btnQuit1 = new QPushButton(FromView(QuitCaption), this);
    btnQuit1->setGeometry(Placed(QuitBox));
    connect(btnQuit1, &QPushButton::clicked, this, &TMainForm::btnQuit1Click);

    btnStart1 = new QPushButton(FromView(StartCaption), this);
    btnStart1->setGeometry(Placed(StartBox));
    connect(btnStart1, &QPushButton::clicked, this, &TMainForm::btnStart1Click);

    QStringList portCaptions;
    for (const std::string_view caption : PortCaptions)
        portCaptions << FromView(caption);
    rgPort = new RadioGroup(FromView(PortGroupCaption), portCaptions, PortColumns, this);
    rgPort->setGeometry(Placed(PortGroupBox));
    for (int i = 0; i < rgPort->ItemCount(); ++i)
        rgPort->Item(i)->setToolTip(QString::fromStdString(PortTip(settings.devices, size_t(i))));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(Placed(ProgressBarBox));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setEnabled(false);

    CheckBox1 = new QCheckBox(FromView(ProtectDeletingCaption), this);
    CheckBox1->setGeometry(Placed(ProtectDeletingBox));
    CheckBox1->setChecked(true);
    if (watcher_) {
        watcher_->ProtectDeletingSet(true);
        connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { watcher_->ProtectDeletingSet(on); });
    }

    // Focus order: log, Quit, Start, port choice, progress bar, check box.
    setTabOrder(Memo1, btnQuit1);
    setTabOrder(btnQuit1, btnStart1);
    QWidget* previous = btnStart1;
    for (int i = 0; i < rgPort->ItemCount(); ++i) {
        setTabOrder(previous, rgPort->Item(i));
        previous = rgPort->Item(i);
    }
    setTabOrder(previous, ProgressBar1);
    setTabOrder(ProgressBar1, CheckBox1);
    Memo1->setFocus();
}

void TMainForm::FormCreate()
{
    setWindowTitle(FromView(ProductTitle));
}

// Fixed outer size: the client area is what is left inside the frame, once
// the window manager has told us how wide its frame is.
void TMainForm::FitOuterSize()
{
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    setFixedSize(QSize(WindowFrame.width, WindowFrame.height).shrunkBy(frame));
}

void TMainForm::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    FitOuterSize();
}

void TMainForm::LogLine(const std::string& text)
{
    Memo1->appendPlainText(OneLine(QString::fromStdString(text)));
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}

void TMainForm::ExplainLastLine(const std::string& reason)
{
    Memo1->document()->lastBlock().setUserData(new LineReason(QString::fromStdString(reason)));
}

QString TMainForm::ReasonAt(const QPoint& viewportPosition) const
{
    const auto* reason = dynamic_cast<const LineReason*>(Memo1->cursorForPosition(viewportPosition).block().userData());
    return reason ? reason->text : QString();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Memo1->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString reason = ReasonAt(help->pos());
        if (reason.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), reason, Memo1);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::ShowStatus(const std::string& text)
{
    // Caption and title change with no events in between, so the order is
    // not visible; the title goes first because Qt appends the application
    // title to a window caption that does not already end with it.
    const QString status = QString::fromStdString(text);
    SetApplicationTitle(status);
    setWindowTitle(status);
}

void TMainForm::SetProgressPosition(int position)
{
    // QProgressBar ignores a value outside its range; past 100 is a full bar.
    ProgressBar1->setValue(std::clamp(position, ProgressBar1->minimum(), ProgressBar1->maximum()));
}

void TMainForm::SetProgressEnabled(bool enabled)
{
    ProgressBar1->setEnabled(enabled);
}

bool TMainForm::ProcessMessages()
{
    return events_.ProcessMessages([] { QCoreApplication::processEvents(); });
}

int TMainForm::SelectedPort() const
{
    return rgPort->ItemIndex();
}

bool TMainForm::ProtectDeleting() const
{
    return CheckBox1->isChecked();
}

void TMainForm::SetStartEnabled(bool enabled)
{
    btnStart1->setEnabled(enabled);
}

void TMainForm::SetPortChoiceEnabled(bool enabled)
{
    rgPort->setEnabled(enabled);
}

void TMainForm::CloseMainWindow()
{
    events_.ServerClosing();
    close();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    FormClose(event);
}

// Every close goes this way: the close box, Alt+F4, Quit and the server's
// own end. Closing the last window makes Qt quit the application.
void TMainForm::FormClose(QCloseEvent* event)
{
    // While the loop runs the window stays on screen: the loop sees the
    // abort, logs " terminated!" and closes it again. Quitting now would
    // also make every later modal loop (an error box) return at once.
    if (!events_.CloseRequested())
        event->ignore();
}

void TMainForm::btnQuit1Click()
{
    if (events_.QuitPressed(btnStart1->isEnabled()))
        close();
}

void TMainForm::btnStart1Click()
{
    if (const std::optional<std::string> error = events_.Start(stack_))
        ShowErrorBox(*error);
}

// What an error that ended the server looks like to the user.
void TMainForm::ShowErrorBox(const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), QString::fromStdString(text), QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace torvane
