#include <gtest/gtest.h>

#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "windows/DecimalSeparatorFilter.h"

namespace fitrex {
namespace {

struct KeyCase {
    char separator;
    const char* typed;
    const char* shown;
};

// Typed numbers always end up with the locale's separator; every other key is left alone.
const KeyCase kKeyCases[] = {
    {',', "1.5", "1,5"},
    {',', "1,5", "1,5"},
    {',', "..", ",,"},
    {'.', "1,5", "1.5"},
    {'.', "1.5", "1.5"},
    {'.', ",,", ".."},
    {',', "-2e+3 x;", "-2e+3 x;"},
    {'.', "-2e+3 x;", "-2e+3 x;"},
};

std::string Text(const QString& text) { return text.toStdString(); }

// The item delegate commits an editor's text from a queued call after Return.
void CommitEditor(QLineEdit* editor)
{
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << "'" << c.separator << "' typed \"" << c.typed << "\"";
}

class KeyMapping : public ::testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<QWidget>();
        window_->resize(400, 300);
        layout_ = new QVBoxLayout(window_.get());
    }
    void Show()
    {
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    std::unique_ptr<QWidget> window_;
    QVBoxLayout* layout_ = nullptr;
};

TEST_P(KeyMapping, LineEditPresentBeforeInstalling)
{
    const KeyCase& c = GetParam();
    const bool comma = c.separator == ',';
    auto* edit = new QLineEdit(window_.get());
    layout_->addWidget(edit);
    DecimalSeparatorFilter::InstallOn(window_.get(), [comma] { return comma; });
    Show();
    QTest::keyClicks(edit, c.typed);
    EXPECT_EQ(Text(edit->text()), c.shown);
}

TEST_P(KeyMapping, LineEditAddedLaterInsideANestedPanel)
{
    const KeyCase& c = GetParam();
    const bool comma = c.separator == ',';
    DecimalSeparatorFilter::InstallOn(window_.get(), [comma] { return comma; });
    auto* panel = new QFrame(window_.get());
    layout_->addWidget(panel);
    auto* edit = new QLineEdit(panel);
    Show();
    QTest::keyClicks(edit, c.typed);
    EXPECT_EQ(Text(edit->text()), c.shown);
}

// The grid's cell editor is created only when editing starts, long after the filter was
// installed over the window.
TEST_P(KeyMapping, TableWidgetCellEditor)
{
    const KeyCase& c = GetParam();
    const bool comma = c.separator == ',';
    auto* table = new QTableWidget(3, 2, window_.get());
    layout_->addWidget(table);
    table->setItem(1, 1, new QTableWidgetItem());
    DecimalSeparatorFilter::InstallOn(window_.get(), [comma] { return comma; });
    Show();
    table->setCurrentCell(1, 1);
    table->editItem(table->item(1, 1));
    auto* editor = qobject_cast<QLineEdit*>(table->viewport()->focusWidget());
    if (editor == nullptr)
        editor = table->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "no cell editor opened";
    QTest::keyClicks(editor, c.typed);
    CommitEditor(editor);
    EXPECT_EQ(Text(table->item(1, 1)->text()), c.shown);
}

TEST_P(KeyMapping, TableViewCellEditor)
{
    const KeyCase& c = GetParam();
    const bool comma = c.separator == ',';
    auto* model = new QStandardItemModel(2, 2, window_.get());
    auto* view = new QTableView(window_.get());
    view->setModel(model);
    layout_->addWidget(view);
    DecimalSeparatorFilter::InstallOn(window_.get(), [comma] { return comma; });
    Show();
    const QModelIndex index = model->index(0, 1);
    view->setCurrentIndex(index);
    view->edit(index);
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "no cell editor opened";
    QTest::keyClicks(editor, c.typed);
    CommitEditor(editor);
    EXPECT_EQ(Text(model->data(index).toString()), c.shown);
}

// Typing into the grid itself opens the editor with that first key, which must be mapped too.
TEST_P(KeyMapping, TypingIntoTheGridOpensTheEditorWithTheMappedKey)
{
    const KeyCase& c = GetParam();
    const bool comma = c.separator == ',';
    auto* table = new QTableWidget(2, 2, window_.get());
    table->setEditTriggers(QAbstractItemView::AnyKeyPressed);
    table->setItem(0, 0, new QTableWidgetItem());
    layout_->addWidget(table);
    DecimalSeparatorFilter::InstallOn(window_.get(), [comma] { return comma; });
    Show();
    table->setFocus();
    table->setCurrentCell(0, 0);
    const std::string typed = c.typed;
    QTest::keyClick(table, typed[0]);
    auto* editor = table->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "typing did not open the cell editor";
    QTest::keyClicks(editor, QString::fromStdString(typed.substr(1)));
    CommitEditor(editor);
    EXPECT_EQ(Text(table->item(0, 0)->text()), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyMapping, ::testing::ValuesIn(kKeyCases));

// A window outside the filtered one is not affected.
TEST(KeyMappingScope, OtherWindowsKeepTheirKeys)
{
    QWidget filtered;
    DecimalSeparatorFilter::InstallOn(&filtered, [] { return true; });
    QLineEdit other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QTest::keyClicks(&other, "1.5");
    EXPECT_EQ(Text(other.text()), "1.5");
}

// A dialog opened from the window is a window of its own, whether it was made before the filter
// was installed or after, and keeps every key: a file name typed there keeps its points and
// commas. A line edit added to the window after the dialog is still mapped.
TEST(KeyMappingScope, DialogOpenedFromTheWindowKeepsItsKeys)
{
    for (const bool dialogFirst : {true, false}) {
        SCOPED_TRACE(dialogFirst ? "dialog made before the filter" : "dialog made after the filter");
        for (const bool comma : {true, false}) {
            QWidget window;
            std::unique_ptr<QDialog> early;
            if (dialogFirst)
                early = std::make_unique<QDialog>(&window);
            DecimalSeparatorFilter::InstallOn(&window, [comma] { return comma; });
            QDialog* dialog = dialogFirst ? early.get() : new QDialog(&window);
            auto* name = new QLineEdit(dialog);
            auto* own = new QLineEdit(&window);
            window.show();
            dialog->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            QTest::keyClicks(name, "a.b,c");
            EXPECT_EQ(Text(name->text()), "a.b,c");
            QTest::keyClicks(own, "a.b,c");
            EXPECT_EQ(Text(own->text()), comma ? "a,b,c" : "a.b.c");
        }
    }
}

// The filter asks for the separator at every key, so it follows the workspace's flag.
TEST(KeyMappingScope, FollowsTheFlagAtEveryKey)
{
    bool comma = true;
    QLineEdit edit;
    DecimalSeparatorFilter::InstallOn(&edit, [&comma] { return comma; });
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, "1.");
    comma = false;
    QTest::keyClicks(&edit, "5,");
    EXPECT_EQ(Text(edit.text()), "1,5.");
}

} // namespace
} // namespace fitrex
