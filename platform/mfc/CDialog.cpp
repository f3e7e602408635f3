#include "CDialog.h"

#include "CButton.h"
#include "CComboBox.h"
#include "CDC.h"
#include "CDataExchange.h"
#include "CEdit.h"
#include "CGroupBox.h"
#include "CMenu.h"
#include "CStatic.h"
#include "CTabCtrl.h"
#include "KeptWindowSize.h"
#include "ResourceChain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The dialog's property that holds the KeptWindowSize it opened at, when it opened at one.
constexpr char kOpenedAt[] = "keptWindowSizeOpenedAt";

// One axis of a control's place in a larger dialog: the anchored edges keep their distance.
void followAxis(int& start, int& length, int growth, bool nearEdge, bool farEdge)
{
    if (nearEdge && farEdge)
        length += growth;
    else if (farEdge)
        start += growth;
    else if (!nearEdge)
        start += growth / 2;
}

// Win32's MulDiv: a * b / c rounded to the nearest integer, halves away from zero.
int mulDiv(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return int(product >= 0 ? (product + half) / c : -((-product + half) / c));
}

UINT ctlColorKind(const QWidget* control)
{
    if (qobject_cast<const QLabel*>(control) || qobject_cast<const QGroupBox*>(control))
        return CTLCOLOR_STATIC;
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->isReadOnly() ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
    if (qobject_cast<const QPushButton*>(control))
        return CTLCOLOR_BTN;
    if (qobject_cast<const QComboBox*>(control))
        return CTLCOLOR_LISTBOX;
    return CTLCOLOR_DLG;
}

} // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : QDialog(pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr), CWnd(this), m_nIDTemplate(nIDTemplate)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal()
{
    if (!m_client && !createWindow())
        return -1;
    m_ended = false;
    setResult(0);
    if (OnInitDialog()) {
        const auto first = std::find_if(m_controls.begin(), m_controls.end(), [](const Control& c) {
            return c.widget && !c.widget->isHidden() && c.widget->isEnabled() && (c.widget->focusPolicy() & Qt::TabFocus);
        });
        if (first != m_controls.end())
            GotoDlgCtrl(first->widget);
    }
    colourControls();
    nameEdits();
    if (m_ended)
        return result();
    restoreKeptSize();
    return exec();
}

void CDialog::EndDialog(int nResult)
{
    m_ended = true;
    keepSize();
    done(nResult);
}

BOOL CDialog::OnInitDialog()
{
    return UpdateData(FALSE);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange exchange(this, bSaveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

HWND CDialog::GetDlgItem(int id) const
{
    const Control* control = findControl(id);
    return control ? control->widget.data() : nullptr;
}

void CDialog::GotoDlgCtrl(HWND control)
{
    control->setFocus(Qt::TabFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
}

BOOL CDialog::OnCmdMsg(int id, UINT code)
{
    if (code != BN_CLICKED)
        return FALSE;
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

void CDialog::SetMenu(CMenu* pMenu)
{
    m_menu = pMenu;
    m_menuAttached = false;
    if (m_layout)
        attachMenu();
}

bool CDialog::bindDlgItem(int id, QWidget* member)
{
    const auto it = std::find_if(m_controls.begin(), m_controls.end(), [id](const Control& c) { return c.tmpl->id == id; });
    if (it == m_controls.end())
        return false;
    if (it->widget == member)
        return true;
    QWidget* previous = it->widget;
    const bool previousFromTemplate = it->fromTemplate;
    member->setParent(m_client);
    it->place = placeControl(member, *it->tmpl);
    it->widget = member;
    it->fromTemplate = false;
    if (previous) {
        if (previousFromTemplate) {
            delete previous;
        } else {
            // A member bound before belongs to its owner; it only leaves the dialog.
            previous->hide();
            previous->setParent(nullptr);
        }
    }
    orderControls();
    return true;
}

QSize CDialog::baseUnits() const
{
    // As Win32 measures a dialog font: the average width of the 52 letters, rounded, and the
    // full height of a line.
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics metrics(font());
    return QSize((metrics.horizontalAdvance(alphabet) / 26 + 1) / 2, metrics.height());
}

QRect CDialog::MapDialogRect(const QRect& dialogUnits) const
{
    const QSize units = baseUnits();
    return QRect(mulDiv(dialogUnits.x(), units.width(), 4), mulDiv(dialogUnits.y(), units.height(), 8),
                 mulDiv(dialogUnits.width(), units.width(), 4), mulDiv(dialogUnits.height(), units.height(), 8));
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

HBRUSH CDialog::OnCtlColor(CDC*, CWnd*, UINT)
{
    return nullptr;
}

void CDialog::OnInitMenuPopup(CMenu*, UINT, BOOL) {}

LRESULT CDialog::OnCommandHelp(WPARAM, LPARAM)
{
    return FALSE;
}

void CDialog::OnSize(UINT, int, int) {}

bool CDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        followAnchors();
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (auto* popup = qobject_cast<QMenu*>(watched)) {
            closeMenuBarPopup(*popup, *event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Escape in a menu bar's popup closes the menu, as in Win32: Qt would leave the bar lit with
// the focus, so that the control that had it would seem to have lost it.
void CDialog::closeMenuBarPopup(QMenu& popup, QEvent& escape)
{
    static_cast<QObject&>(popup).event(&escape);
    if (QWidget* bar = m_layout->menuBar()) {
        QKeyEvent leave(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &leave);
    }
}

void CDialog::followAnchors()
{
    const QSize smallest = m_client->minimumSize();
    const int dx = std::max(0, m_client->width() - smallest.width());
    const int dy = std::max(0, m_client->height() - smallest.height());
    for (const Control& control : m_controls) {
        if (!control.widget)
            continue;
        const mfc::ControlAnchor anchor = control.tmpl->anchor;
        int x = control.place.x(), width = control.place.width();
        int y = control.place.y(), height = control.place.height();
        followAxis(x, width, dx, anchor & mfc::AnchorLeft, anchor & mfc::AnchorRight);
        followAxis(y, height, dy, anchor & mfc::AnchorTop, anchor & mfc::AnchorBottom);
        control.widget->setGeometry(x, y, width, height);
    }
    OnSize(isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED, m_client->width(), m_client->height());
}

void CDialog::restoreKeptSize()
{
    setProperty(kOpenedAt, QVariant());
    const std::optional<KeptWindowSize> kept = m_template->resizable ? KeptWindowSize::read(*m_template) : std::nullopt;
    if (!kept)
        return;
    // The whole window, frame and all, fits the screen's room for windows: the smallest size is
    // known once the layout has run, the frame once the window exists. The window itself takes
    // the size too, as the one a maximised window is restored to.
    m_layout->activate();
    create();
    const QSize room = screen()->availableGeometry().size().shrunkBy(windowHandle()->frameMargins());
    const KeptWindowSize opening = kept->fittedTo(room, minimumSize());
    resize(opening.size);
    windowHandle()->resize(opening.size);
    setWindowState(opening.maximised ? (windowState() | Qt::WindowMaximized) : (windowState() & ~Qt::WindowMaximized));
    setProperty(kOpenedAt, QVariant::fromValue(opening));
}

void CDialog::keepSize() const
{
    if (!m_template || !m_template->resizable || !isVisible())
        return;
    // Only a size the user gave is kept: one that opened as it was changes nothing, so that a
    // size kept on a larger screen is still there for it.
    const QVariant opened = property(kOpenedAt);
    const KeptWindowSize openedAt = opened.isValid() ? opened.value<KeptWindowSize>() : KeptWindowSize{minimumSize(), false};
    const KeptWindowSize now{isMaximized() ? normalGeometry().size() : size(), isMaximized()};
    if (now != openedAt)
        now.write(*m_template);
}

void CDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pressReturn();
        break;
    case Qt::Key_Escape:
        reject();
        break;
    case Qt::Key_F1:
        OnCommandHelp(0, 0);
        break;
    default:
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CDialog::accept()
{
    OnCmdMsg(IDOK, BN_CLICKED);
}

void CDialog::reject()
{
    OnCmdMsg(IDCANCEL, BN_CLICKED);
}

bool CDialog::createWindow()
{
    m_template = mfc::findDialogTemplate(int(m_nIDTemplate));
    if (!m_template) {
        qWarning("Dialog template %u is not in any registered resource module.", m_nIDTemplate);
        return false;
    }
    setWindowTitle(QString::fromUtf8(m_template->caption ? m_template->caption : ""));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_client = new QWidget(this);
    const QSize size = MapDialogRect(QRect(0, 0, m_template->cx, m_template->cy)).size();
    if (m_template->resizable) {
        m_layout->setSizeConstraint(QLayout::SetMinimumSize);
        m_client->setMinimumSize(size);
        m_client->resize(size);
        m_client->installEventFilter(this);
        setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    } else {
        m_layout->setSizeConstraint(QLayout::SetFixedSize);
        m_client->setFixedSize(size);
    }
    m_layout->addWidget(m_client);

    m_controls.reserve(m_template->controls.size());
    for (const mfc::ControlTemplate& tmpl : m_template->controls) {
        QWidget* widget = createControl(tmpl);
        const QRect place = placeControl(widget, tmpl);
        m_controls.push_back(Control{&tmpl, widget, true, place});
        if (tmpl.style & mfc::StyleDefPushButton)
            m_defaultId = tmpl.id;
    }
    orderControls();
    if (m_menu)
        attachMenu();
    return true;
}

QWidget* CDialog::createControl(const mfc::ControlTemplate& tmpl)
{
    switch (tmpl.kind) {
    case mfc::ControlKind::Label:
        return new CStatic;
    case mfc::ControlKind::GroupBox:
        return new CGroupBox;
    case mfc::ControlKind::Edit:
        return new CEdit;
    case mfc::ControlKind::PushButton:
        return new CButton;
    case mfc::ControlKind::DropDownList:
        return new CComboBox;
    case mfc::ControlKind::TabControl:
        return new CTabCtrl;
    case mfc::ControlKind::Custom:
        break;
    }
    // A window of a registered class stands here until its owner binds the real one.
    auto* placeholder = new QWidget;
    placeholder->setObjectName(QString::fromUtf8(tmpl.className ? tmpl.className : ""));
    return placeholder;
}

QRect CDialog::placeControl(QWidget* widget, const mfc::ControlTemplate& tmpl)
{
    widget->setParent(m_client);
    QRect rect = MapDialogRect(QRect(tmpl.x, tmpl.y, tmpl.cx, tmpl.cy));
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // A drop-down list's template height includes the open list: the closed box is as
        // high as its font needs, the rest is the list.
        const int boxHeight = combo->sizeHint().height();
        const int itemHeight = std::max(1, combo->fontMetrics().height());
        combo->setMaxVisibleItems(std::max(1, (rect.height() - boxHeight) / itemHeight));
        rect.setHeight(boxHeight);
    }
    widget->setGeometry(rect);
    if (CWnd* window = CWnd::FromHandle(widget)) {
        window->SetDlgCtrlID(tmpl.id);
        window->applyTemplateStyle(tmpl.style);
        window->applyTemplateText(QString::fromUtf8(tmpl.text ? tmpl.text : ""));
    } else {
        CWnd::applyCommonStyle(widget, tmpl.style);
    }
    return rect;
}

void CDialog::orderControls()
{
    // Qt leaves widgets that take no focus (labels, group boxes) out of the focus chain, so
    // the chain links only the others or the controls after a label would keep their place.
    const std::vector<const Control*> ordered = layoutOrdered();
    QWidget* previous = nullptr;
    for (const Control* control : ordered) {
        if (!control->widget || control->widget->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, control->widget);
        previous = control->widget;
    }
    // Template order is the z-order, the first control on top, as the Win32 dialog manager
    // creates them.
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) {
        if (it->widget)
            it->widget->raise();
    }
    // A label's mnemonic moves the focus to the next control that takes it, by Tab or not
    // (a read-only edit without a tab stop is reached so).
    for (auto it = ordered.begin(); it != ordered.end(); ++it) {
        auto* label = qobject_cast<QLabel*>((*it)->widget.data());
        if (!label)
            continue;
        const auto buddy = std::find_if(std::next(it), ordered.end(), [](const Control* c) {
            return c->widget && c->widget->focusPolicy() != Qt::NoFocus;
        });
        label->setBuddy(buddy != ordered.end() ? (*buddy)->widget.data() : nullptr);
    }
}

std::vector<const CDialog::Control*> CDialog::layoutOrdered() const
{
    std::vector<const Control*> ordered;
    ordered.reserve(m_controls.size());
    for (const int id : m_template->layoutOrder) {
        if (const Control* control = findControl(id))
            ordered.push_back(control);
    }
    for (const Control& control : m_controls) {
        if (std::find(ordered.begin(), ordered.end(), &control) == ordered.end())
            ordered.push_back(&control);
    }
    return ordered;
}

void CDialog::attachMenu()
{
    if (m_menuAttached)
        return;
    m_menuAttached = true;
    if (QWidget* previous = m_layout->menuBar())
        previous->deleteLater();
    QMenuBar* bar = m_menu ? m_menu->takeMenuBar() : nullptr;
    m_layout->setMenuBar(bar);
    if (!bar)
        return;
    connectMenu(bar);
    for (QAction* action : bar->actions()) {
        if (QMenu* popup = action->menu())
            popup->installEventFilter(this);
    }
}

void CDialog::connectMenu(QWidget* menu)
{
    const QList<QAction*> actions = menu->actions();
    for (qsizetype index = 0; index < actions.size(); ++index) {
        QAction* action = actions[index];
        if (QMenu* popup = action->menu()) {
            connect(popup, &QMenu::aboutToShow, this, [this, popup, index] {
                CMenu view(popup);
                OnInitMenuPopup(&view, UINT(index), FALSE);
            });
            connectMenu(popup);
        } else if (!action->isSeparator()) {
            const int id = action->data().toInt();
            connect(action, &QAction::triggered, this, [this, id] { OnCmdMsg(id, CN_COMMAND); });
        }
    }
}

void CDialog::colourControls()
{
    CDC dialogContext(this);
    OnCtlColor(&dialogContext, this, CTLCOLOR_DLG);
    for (const Control& control : m_controls) {
        CWnd* window = CWnd::FromHandle(control.widget);
        if (!window)
            continue;
        CDC context(control.widget);
        OnCtlColor(&context, window, ctlColorKind(control.widget));
    }
}

void CDialog::nameEdits()
{
    // As a screen reader finds it on Win32: the nearest label before the edit in tab order.
    const Control* label = nullptr;
    for (const Control* control : layoutOrdered()) {
        if (control->tmpl->kind == mfc::ControlKind::Label)
            label = control;
        else if (control->tmpl->kind == mfc::ControlKind::Edit && label && control->widget
                 && control->widget->accessibleName().isEmpty())
            nameControl(control->widget, QString::fromUtf8(label->tmpl->text).remove(QLatin1Char('&')));
    }
}

void CDialog::nameControl(QWidget* control, const QString& name)
{
    control->setAccessibleName(name);
    // The part that takes the focus (a multi-line edit's view) is what a reader lands on.
    if (QWidget* part = control->focusProxy())
        part->setAccessibleName(name);
}

const CDialog::Control* CDialog::findControl(int id) const
{
    const auto it = std::find_if(m_controls.begin(), m_controls.end(), [id](const Control& c) { return c.tmpl->id == id; });
    return it != m_controls.end() ? &*it : nullptr;
}

void CDialog::pressReturn()
{
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (button && isAncestorOf(button)) {
        button->click();
        return;
    }
    // Win32 sends nothing when the default button is disabled.
    const Control* defaultButton = findControl(m_defaultId);
    if (defaultButton && defaultButton->widget && !defaultButton->widget->isEnabled())
        return;
    OnCmdMsg(m_defaultId, BN_CLICKED);
}
