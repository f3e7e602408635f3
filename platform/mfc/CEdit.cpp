#include "CEdit.h"

#include "Win32Functions.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QValidator>

#include <limits>
#include <utility>

namespace {

constexpr int kNoLimit = std::numeric_limits<int>::max() - 1;

struct ControlChar {
    UINT ch;
    UINT message;
};

// The Ctrl letters a Win32 edit turns into editing messages.
constexpr ControlChar kControlChars[] = {
    {0x03, WM_COPY},   // Ctrl+C
    {0x16, WM_PASTE},  // Ctrl+V
    {0x18, WM_CUT},    // Ctrl+X
    {0x1A, WM_UNDO},   // Ctrl+Z
};
constexpr UINT kBackspace = 0x08;
constexpr UINT kSelectAll = 0x01;  // Ctrl+A

struct MenuEntry {
    const char* text;  // null: a separator
    UINT message;
};

// The Win32 edit's context menu; every entry is a message, so a derived edit sees it.
constexpr MenuEntry kContextMenu[] = {
    {"&Undo", WM_UNDO}, {nullptr, 0},       {"Cu&t", WM_CUT},           {"&Copy", WM_COPY},
    {"&Paste", WM_PASTE}, {"&Delete", WM_CLEAR}, {nullptr, 0}, {"Select &All", EM_SETSEL},
};

// The WM_CHAR a key event produces, as Win32's translation makes it: typed text, Backspace
// and the Ctrl letters; Return, Escape and Tab stay key-downs for the dialog.
std::optional<UINT> charOf(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier)) {
        if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
            return UINT(event->key() - Qt::Key_A + 1);
        return std::nullopt;
    }
    if (event->key() == Qt::Key_Backspace)
        return kBackspace;
    const QList<uint> text = event->text().toUcs4();
    if (text.isEmpty() || text.front() < 0x20 || text.front() == 0x7F)
        return std::nullopt;
    return UINT(text.front());
}

QString singleLine(const QString& text)
{
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return end < 0 ? text : text.left(end);
}

} // namespace

CEdit::CEdit() : CWnd(this)
{
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::textChanged, this, [this] {
        updateMultiLineView();
        NotifyParent(EN_CHANGE);
    });
}

CEdit::~CEdit() = default;

void CEdit::LimitText(int nChars)
{
    m_limit = std::max(0, nChars);
}

int CEdit::GetLimitText() const
{
    return m_limit ? m_limit : kNoLimit;
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    setReadOnly(bReadOnly != FALSE);
    // Drawn as Win32 draws a read-only edit: on the window's background, not the field's.
    if (bReadOnly || palette().isBrushSet(QPalette::Active, QPalette::Base)) {
        QPalette shown = palette();
        shown.setBrush(QPalette::Base, bReadOnly ? shown.brush(QPalette::Window)
                                                 : QApplication::palette(this).brush(QPalette::Base));
        setPalette(shown);
    }
    if (m_multiLineView)
        m_multiLineView->setReadOnly(bReadOnly != FALSE);
    return TRUE;
}

int CEdit::LineLength(int nLine) const
{
    if (nLine == -1)
        return int(text().size() - selectedText().size());
    return int(text().size());
}

void CEdit::SetSel(int nStart, int nEnd, BOOL)
{
    if (nStart == -1) {
        deselect();
        return;
    }
    const int length = int(text().size());
    if (nEnd < 0 || nEnd > length)
        nEnd = length;
    nStart = std::clamp(nStart, 0, length);
    if (nStart == nEnd)
        setCursorPosition(nEnd);
    else
        setSelection(nStart, nEnd - nStart);
}

void CEdit::GetSel(int& nStart, int& nEnd) const
{
    if (hasSelectedText()) {
        nStart = selectionStart();
        nEnd = selectionEnd();
    } else {
        nStart = nEnd = cursorPosition();
    }
}

void CEdit::ScrollCaret()
{
    // The line edit scrolls its text to the caret whenever it lays the text out.
    update();
}

void CEdit::Paste()
{
    SendMessage(WM_PASTE);
}

CString CEdit::pasteText() const
{
    return limited(singleLine(m_pasted ? *m_pasted : QApplication::clipboard()->text()));
}

CString CEdit::textWith(const CString& inserted) const
{
    int start = 0;
    int end = 0;
    GetSel(start, end);
    const CString current = text();
    return current.left(start) + inserted + current.mid(end);
}

CString CEdit::primarySelection() const
{
    const QClipboard* clipboard = QApplication::clipboard();
    return clipboard->supportsSelection() ? clipboard->text(QClipboard::Selection) : CString();
}

void CEdit::applyTemplateStyle(mfc::ControlStyle style)
{
    CWnd::applyTemplateStyle(style);
    SetReadOnly(style & mfc::StyleReadOnly ? TRUE : FALSE);
    setFrame(style & mfc::StyleBorder);
    const Qt::Alignment horizontal = style & mfc::StyleRight    ? Qt::AlignRight
                                     : style & mfc::StyleCentre ? Qt::AlignHCenter
                                                                : Qt::AlignLeft;
    setAlignment(horizontal | Qt::AlignVCenter);
    m_upperCase = style & mfc::StyleUpperCase;
    showMultiLine(style & mfc::StyleMultiLine);
    if (m_multiLineView) {
        m_multiLineView->setReadOnly(isReadOnly());
        m_multiLineView->setFrameShape(style & mfc::StyleBorder ? QFrame::StyledPanel : QFrame::NoFrame);
        m_multiLineView->setLineWrapMode(style & mfc::StyleAutoHScroll ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        m_multiLineView->setVerticalScrollBarPolicy(style & mfc::StyleVScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        m_multiLineView->setHorizontalScrollBarPolicy(style & mfc::StyleHScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        m_multiLineView->document()->setDefaultTextOption(QTextOption(horizontal));
    }
}

void CEdit::applyTemplateText(const CString& text)
{
    {
        const QSignalBlocker blocker(this);
        setText(text);
    }
    updateMultiLineView();
}

LRESULT CEdit::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const Message outer = std::exchange(m_current, Message{message, wParam, lParam});
    const LRESULT result = WindowProc(message, wParam, lParam);
    m_current = outer;
    return result;
}

LRESULT CEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT: {
        const CString newText = lParam ? *reinterpret_cast<const CString*>(lParam) : CString();
        // Win32 reports every WM_SETTEXT as a change; Qt only a different text.
        const bool same = newText == text();
        setText(newText);
        setCursorPosition(0);
        if (same)
            NotifyParent(EN_CHANGE);
        return TRUE;
    }
    case WM_CHAR:
        enterChar(UINT(wParam));
        return 0;
    case WM_KEYDOWN:
        if (m_currentKey) {
            if (m_currentKey->matches(QKeySequence::Paste))
                SendMessage(WM_PASTE);
            else if (m_currentKey->matches(QKeySequence::Cut))
                SendMessage(WM_CUT);
            else if (m_currentKey->matches(QKeySequence::Copy))
                SendMessage(WM_COPY);
            else
                QLineEdit::keyPressEvent(m_currentKey);
        }
        return 0;
    case WM_CUT:
        if (!isReadOnly() && hasSelectedText())
            cut();
        return 0;
    case WM_COPY:
        copy();
        return 0;
    case WM_PASTE:
        if (!isReadOnly())
            insertLimited(pasteText());
        return 0;
    case WM_CLEAR:
        if (!isReadOnly() && hasSelectedText())
            del();
        return 0;
    case WM_UNDO:
        if (!isReadOnly())
            undo();
        return TRUE;
    case EM_SETSEL:
        SetSel(int(wParam), int(lParam));
        return 0;
    default:
        return 0;
    }
}

LRESULT CEdit::Default()
{
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

CString CEdit::windowText() const
{
    return text();
}

void CEdit::setWindowText(const CString& text)
{
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&text));
}

void CEdit::keyPressEvent(QKeyEvent* event)
{
    MSG msg = keyMessage(this, WM_KEYDOWN, event);
    if (PreTranslateMessage(&msg)) {
        event->accept();
        return;
    }
    QKeyEvent* outer = std::exchange(m_currentKey, event);
    if (const std::optional<UINT> ch = charOf(event)) {
        SendMessage(WM_CHAR, *ch, msg.lParam);
        event->accept();
    } else {
        SendMessage(WM_KEYDOWN, msg.wParam, msg.lParam);
    }
    m_currentKey = outer;
}

void CEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString committed = event->commitString();
    if (committed.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Win32 delivers an input method's committed text as WM_CHARs, one per character, in
    // place of the text the method replaces; the composition still shows as the base draws it.
    if (event->replacementLength() > 0)
        setSelection(cursorPosition() + event->replacementStart(), event->replacementLength());
    for (const char32_t ch : committed.toUcs4())
        SendMessage(WM_CHAR, ch, 1);
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&composing);
    event->accept();
}

void CEdit::keyReleaseEvent(QKeyEvent* event)
{
    MSG msg = keyMessage(this, WM_KEYUP, event);
    if (PreTranslateMessage(&msg)) {
        event->accept();
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

void CEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (isFocusLoss(this, event))
        NotifyParent(EN_KILLFOCUS);
}

void CEdit::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const MenuEntry& entry : kContextMenu) {
        if (!entry.text) {
            menu->addSeparator();
            continue;
        }
        const UINT message = entry.message;
        QAction* action = menu->addAction(QString::fromLatin1(entry.text), this, [this, message] {
            SendMessage(message, 0, message == EM_SETSEL ? -1 : 0);
        });
        action->setEnabled(canDo(message));
    }
    menu->popup(event->globalPos());
}

void CEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::MiddleButton) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    // The press put the caret at the point; the base would insert the selection unjudged.
    const CString selection = primarySelection();
    if (!isReadOnly() && !selection.isEmpty()) {
        deselect();
        pasteOf(selection);
    }
    event->accept();
}

bool CEdit::takesDrop(const QDropEvent* event) const
{
    return !isReadOnly() && event->mimeData()->hasText();
}

void CEdit::dragEnterEvent(QDragEnterEvent* event)
{
    if (takesDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CEdit::dragMoveEvent(QDragMoveEvent* event)
{
    if (!takesDrop(event)) {
        event->ignore();
        return;
    }
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    event->acceptProposedAction();
}

void CEdit::dropEvent(QDropEvent* event)
{
    if (!takesDrop(event)) {
        event->ignore();
        return;
    }
    // Dropped text is copied in, never moved: the source keeps it.
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    pasteOf(event->mimeData()->text());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CEdit::pasteOf(const QString& text)
{
    const std::optional<QString> outer = std::exchange(m_pasted, text);
    SendMessage(WM_PASTE);
    m_pasted = outer;
}

bool CEdit::canDo(UINT message) const
{
    switch (message) {
    case WM_UNDO:
        return !isReadOnly() && isUndoAvailable();
    case WM_CUT:
    case WM_CLEAR:
        return !isReadOnly() && hasSelectedText();
    case WM_COPY:
        return hasSelectedText();
    case WM_PASTE:
        return !isReadOnly() && !QApplication::clipboard()->text().isEmpty();
    default:
        return !text().isEmpty();
    }
}

void CEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    if (m_multiLineView)
        m_multiLineView->setGeometry(rect());
}

bool CEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_multiLineView && event->type() == QEvent::FocusOut
        && isFocusLoss(this, static_cast<QFocusEvent*>(event)))
        NotifyParent(EN_KILLFOCUS);
    return QLineEdit::eventFilter(watched, event);
}

QString CEdit::limited(const QString& text) const
{
    const qsizetype room = m_limit ? m_limit - (this->text().size() - selectedText().size()) : text.size();
    return text.left(std::max<qsizetype>(0, room));
}

void CEdit::insertLimited(const QString& text)
{
    QString fitting = limited(text);
    // ASCII only: a wider letter's capital may be longer than the letter.
    if (m_upperCase) {
        for (QChar& c : fitting) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 'a' + 'A');
        }
    }
    if (fitting.isEmpty())
        return;
    // A validator judges the text as it would read: one it calls invalid is refused with the
    // beep, as a masked edit refuses a character.
    if (const QValidator* rule = validator()) {
        QString candidate = textWith(fitting);
        int position = int(candidate.size());
        if (rule->validate(candidate, position) == QValidator::Invalid) {
            MessageBeep(MB_ICONEXCLAMATION);
            return;
        }
    }
    insert(fitting);
}

void CEdit::enterChar(UINT ch)
{
    if (ch >= 0x20 && ch != 0x7F) {
        if (!isReadOnly()) {
            const char32_t c = ch;
            insertLimited(QString::fromUcs4(&c, 1));
        }
        return;
    }
    if (ch == kBackspace) {
        if (!isReadOnly())
            backspace();
        return;
    }
    if (ch == kSelectAll) {
        selectAll();
        return;
    }
    for (const ControlChar& control : kControlChars) {
        if (control.ch == ch)
            SendMessage(control.message);
    }
}

void CEdit::showMultiLine(bool on)
{
    if (on == (m_multiLineView != nullptr))
        return;
    if (!on) {
        setFocusProxy(nullptr);
        delete std::exchange(m_multiLineView, nullptr);
        return;
    }
    m_multiLineView = new QPlainTextEdit(this);
    m_multiLineView->setGeometry(rect());
    m_multiLineView->setFocusPolicy(focusPolicy());
    setFocusProxy(m_multiLineView);
    m_multiLineView->installEventFilter(this);
    connect(m_multiLineView, &QPlainTextEdit::textChanged, this, [this] {
        QString lines = m_multiLineView->toPlainText();
        lines.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        if (lines != text())
            setText(lines);
    });
    updateMultiLineView();
    m_multiLineView->show();
}

void CEdit::updateMultiLineView()
{
    if (!m_multiLineView)
        return;
    QString lines = text();
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (lines != m_multiLineView->toPlainText()) {
        const QSignalBlocker blocker(m_multiLineView);
        m_multiLineView->setPlainText(lines);
    }
}
