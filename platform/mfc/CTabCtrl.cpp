#include "CTabCtrl.h"

#include "CTabCtrlAccessible.h"

#include <QRegion>

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

// Tabs changed from code raise no TCN_SELCHANGE, as in Win32.
class FromCode {
public:
    explicit FromCode(bool& flag) : m_flag(flag), m_outer(std::exchange(flag, true)) {}
    ~FromCode() { m_flag = m_outer; }
    FromCode(const FromCode&) = delete;
    FromCode& operator=(const FromCode&) = delete;

private:
    bool& m_flag;
    bool m_outer;
};

} // namespace

CTabCtrl::CTabCtrl() : CWnd(this)
{
    // A tab is focused only while the control has the focus.
    static std::once_flag accessible;
    std::call_once(accessible, [] { QAccessible::installFactory(&CTabCtrlAccessible::create); });
    setDrawBase(true);
    setExpanding(false);
    connect(this, &QTabBar::currentChanged, this, [this] {
        if (!m_fromCode)
            NotifyParent(TCN_SELCHANGE);
    });
}

CTabCtrl::~CTabCtrl() = default;

int CTabCtrl::InsertItem(int nItem, const CString& text)
{
    if (nItem < 0)
        return -1;
    const FromCode guard(m_fromCode);
    return insertTab(nItem, text);
}

BOOL CTabCtrl::DeleteAllItems()
{
    const FromCode guard(m_fromCode);
    while (count() > 0)
        removeTab(count() - 1);
    return TRUE;
}

int CTabCtrl::GetCurSel() const
{
    return currentIndex();
}

int CTabCtrl::SetCurSel(int nItem)
{
    if (nItem < 0 || nItem >= count())
        return -1;
    const FromCode guard(m_fromCode);
    const int previous = currentIndex();
    setCurrentIndex(nItem);
    return previous;
}

void CTabCtrl::resizeEvent(QResizeEvent* event)
{
    QTabBar::resizeEvent(event);
    updateMask();
}

void CTabCtrl::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    updateMask();
}

void CTabCtrl::updateMask()
{
    setMask(QRegion(0, 0, width(), std::max(1, sizeHint().height())));
}
