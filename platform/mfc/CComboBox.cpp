#include "CComboBox.h"

#include "CComboBoxAccessible.h"

#include <QAbstractItemView>

#include <mutex>

CComboBox::CComboBox() : CWnd(this)
{
    // A list that carries a name says it to assistive tools.
    static std::once_flag accessible;
    std::call_once(accessible, [] { QAccessible::installFactory(&CComboBoxAccessible::create); });
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this] { NotifyParent(CBN_SELCHANGE); });
    // The list's own current item is the box's, also after code chose another (a refused
    // choice put back): assistive tools read the selected item from the list.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        QItemSelectionModel* selection = view()->selectionModel();
        if (index < 0)
            selection->clear();
        else
            selection->setCurrentIndex(model()->index(index, modelColumn(), rootModelIndex()),
                                       QItemSelectionModel::ClearAndSelect);
    });
}

CComboBox::~CComboBox() = default;

int CComboBox::AddString(const CString& text)
{
    int index = count();
    if (m_sorted) {
        for (int i = 0; i < count(); ++i) {
            if (QString::compare(text, itemText(i), Qt::CaseInsensitive) < 0) {
                index = i;
                break;
            }
        }
    }
    return InsertString(index, text);
}

int CComboBox::InsertString(int nIndex, const CString& text)
{
    const int index = nIndex < 0 || nIndex > count() ? count() : nIndex;
    // Qt selects the first item put into an empty box; Win32 leaves the box without a
    // selection.
    const bool hadSelection = currentIndex() >= 0;
    insertItem(index, text);
    if (!hadSelection)
        setCurrentIndex(-1);
    return index;
}

void CComboBox::ResetContent()
{
    clear();
}

int CComboBox::GetCount() const
{
    return count();
}

int CComboBox::GetCurSel() const
{
    return currentIndex();
}

int CComboBox::SetCurSel(int nSelect)
{
    if (nSelect < 0 || nSelect >= count()) {
        setCurrentIndex(-1);
        return CB_ERR;
    }
    setCurrentIndex(nSelect);
    return nSelect;
}

int CComboBox::GetLBText(int nIndex, CString& text) const
{
    if (nIndex < 0 || nIndex >= count())
        return CB_ERR;
    text = itemText(nIndex);
    return int(text.size());
}

void CComboBox::applyTemplateStyle(mfc::ControlStyle style)
{
    CWnd::applyTemplateStyle(style);
    m_sorted = style & mfc::StyleSorted;
}

CString CComboBox::windowText() const
{
    return currentText();
}
