/*
 * Builds the "比较选项" button and the modal dialog it opens, and moves comparison options between the
 * dialog and the workbench's settings. The constructor only lays out widgets and wires signals.
 * Open copies the current options and the settings sheet's pair rows into the widgets and shows
 * the dialog. Accepting the dialog runs Apply, which reads the widgets back and hands everything
 * to the workbench in one call. Cancelling changes nothing in the workbench.
 */
#include "app/qt/compare_options_ui.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include "compare/compare_options.h"
#include "compare/settings_cells.h"
#include "platform/codepage.h"
#include "platform/number_text.h"

namespace pelsora {
namespace {

QString NumberString(double v) {
    return QString::fromStdString(NumberToText(v));
}

// A tolerance box: empty reads nullopt, a number >= 0 its value, anything else 0.
std::optional<double> ToleranceOf(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Only a blank box gives nullopt. A negative number or a text ReadDecimal cannot read gives 0:
    // " 0.5 " reads 0.5, "-2" and "abc" read 0.0. Apply relies on nullopt to tell "no own
    // tolerance" from an explicit 0.
    const std::optional<double> v = ReadDecimal(trimmed.toStdU16String());
    return v && *v > 0 ? *v : 0.0;
}

// These are the Pairs table's column indices. kPairColumns (5) is the column count, and the order
// must match the header labels set below.
enum PairColumn { kRow, kFile1, kFile2, kAbs, kRel, kPairColumns };

}  // namespace

TCompareOptionsUi::TCompareOptionsUi(QWidget* window, Workbench& workbench)
    : QObject(window), window_(window), wb_(workbench) {
    // Button and Dialog have window_ as parent, so Qt deletes them with the window; this object is
    // parented to the window as well.
    Button = new QPushButton(tr("比较选项"), window_);
    Button->setToolTip(tr("设置什么算作相同：全角半角、大小写、空白、数值容差、公式"));
    connect(Button, &QPushButton::clicked, this, [this] { Open(); });

    Dialog = new QDialog(window_);
    Dialog->setWindowTitle(tr("比较选项"));
    Dialog->setModal(true);
    auto* column = new QVBoxLayout(Dialog);
    auto* texts = new QGroupBox(tr("文本"), Dialog);
    auto* textColumn = new QVBoxLayout(texts);
    IgnoreWidth = new QCheckBox(tr("忽略全角半角"), texts);
    IgnoreCase = new QCheckBox(tr("忽略大小写"), texts);
    Trim = new QCheckBox(tr("忽略首尾空白"), texts);
    IgnoreSpace = new QCheckBox(tr("忽略所有空白"), texts);
    for (QCheckBox* box : {IgnoreWidth, IgnoreCase, Trim, IgnoreSpace})
        textColumn->addWidget(box);
    column->addWidget(texts);

    auto* numbers = new QGroupBox(tr("数值（不用于关键列）"), Dialog);
    auto* form = new QFormLayout(numbers);
    ByValue = new QCheckBox(tr("按数值比较"), numbers);
    AbsTol = new QLineEdit(numbers);
    RelTol = new QLineEdit(numbers);
    form->addRow(ByValue);
    form->addRow(tr("绝对容差"), AbsTol);
    form->addRow(tr("相对容差"), RelTol);
    column->addWidget(numbers);

    auto* formulas = new QGroupBox(tr("公式"), Dialog);
    auto* formulaRow = new QHBoxLayout(formulas);
    Formulas = new QCheckBox(tr("比较公式"), formulas);
    Formulas->setToolTip(tr("值相同而公式不同的单元格也算差异；复制时连同公式"));
    FormulaColor = new QPushButton(tr("公式差异颜色…"), formulas);
    connect(FormulaColor, &QPushButton::clicked, this, [this] { wb_.Settings().PickFormulaColor(); });
    formulaRow->addWidget(Formulas);
    formulaRow->addStretch();
    formulaRow->addWidget(FormulaColor);
    column->addWidget(formulas);

    column->addWidget(new QLabel(tr("各比较行的容差（留空则用上面的设置）"), Dialog));
    Pairs = new QTableWidget(0, kPairColumns, Dialog);
    Pairs->setHorizontalHeaderLabels(
        {tr("行"), tr("比较文件字段"), tr("对照数据字段"), tr("绝对容差"), tr("相对容差")});
    Pairs->verticalHeader()->hide();
    Pairs->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    column->addWidget(Pairs);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    connect(buttons, &QDialogButtonBox::accepted, Dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, Dialog, &QDialog::reject);
    // Apply is tied to acceptance only, so Cancel or closing the dialog leaves the workbench's
    // settings as they were.
    connect(Dialog, &QDialog::accepted, this, [this] { Apply(); });
    column->addWidget(buttons);
}

void TCompareOptionsUi::PlaceButton(QBoxLayout* row) {
    row->addWidget(Button);
}

void TCompareOptionsUi::Open() {
    // Every opening reloads all widgets from the workbench, which discards whatever a cancelled
    // opening left typed in them.
    const TCompareOptions o = wb_.Settings().CompareOptions();
    IgnoreWidth->setChecked(o.IgnoreWidth);
    IgnoreCase->setChecked(o.IgnoreCase);
    Trim->setChecked(o.Trim);
    IgnoreSpace->setChecked(o.IgnoreSpace);
    ByValue->setChecked(o.ByValue);
    Formulas->setChecked(o.Formulas);
    AbsTol->setText(NumberString(o.Tolerance.Abs));
    RelTol->setText(NumberString(o.Tolerance.Rel));

    const TDezeDataGrid& set = wb_.SettingsGrid();
    const int first = kSetFirstPairRow;
    // Table row i shows settings row kSetFirstPairRow + i. For example, with 10 grid rows and a
    // first pair row of 4, the table gets 6 rows. std::max keeps the count at 0 when the grid is
    // shorter.
    Pairs->setRowCount(std::max(set.RowCount() - first, 0));
    for (int row = first; row < set.RowCount(); ++row) {
        const int i = row - first;
        auto fixed = [&](int col, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            // The row and field columns are read-only; only the two tolerance columns can be
            // edited.
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            Pairs->setItem(i, col, item);
        };
        // Each CellText result is turned into its own std::u16string before the same scratch
        // buffer is passed for the next cell.
        std::u16string scratch;
        fixed(kRow, QString::number(row));
        fixed(kFile1,
              QString::fromStdU16String(std::u16string(CellText(set.CellAt(kPairColFile1, row), scratch))));
        fixed(kFile2,
              QString::fromStdU16String(std::u16string(CellText(set.CellAt(kPairColFile2, row), scratch))));
        // A pair without its own tolerance shows both boxes empty, which Apply reads back as none.
        const std::optional<TTolerance> own = wb_.Settings().PairTolerance(row);
        Pairs->setItem(i, kAbs, new QTableWidgetItem(own ? NumberString(own->Abs) : QString()));
        Pairs->setItem(i, kRel, new QTableWidgetItem(own ? NumberString(own->Rel) : QString()));
    }
    Dialog->show();
    Dialog->raise();
}

void TCompareOptionsUi::Apply() {
    TCompareOptions o;
    o.IgnoreWidth = IgnoreWidth->isChecked();
    o.IgnoreCase = IgnoreCase->isChecked();
    o.Trim = Trim->isChecked();
    o.IgnoreSpace = IgnoreSpace->isChecked();
    o.ByValue = ByValue->isChecked();
    o.Formulas = Formulas->isChecked();
    // Blank main tolerance boxes mean 0, since here there is nothing to fall back on.
    o.Tolerance = {ToleranceOf(AbsTol->text()).value_or(0), ToleranceOf(RelTol->text()).value_or(0)};
    std::vector<std::optional<TTolerance>> own;
    // The list holds one entry per table row in table order, so entry i belongs to settings row
    // kSetFirstPairRow + i. A missing item reads as a blank box.
    for (int i = 0; i < Pairs->rowCount(); ++i) {
        const std::optional<double> abs =
            ToleranceOf(Pairs->item(i, kAbs) ? Pairs->item(i, kAbs)->text() : QString());
        const std::optional<double> rel =
            ToleranceOf(Pairs->item(i, kRel) ? Pairs->item(i, kRel)->text() : QString());
        // Either box being filled gives the pair its own tolerance, and the blank one becomes 0.
        // For example, abs "0.01" with rel blank gives {0.01, 0}, while both blank gives nullopt.
        own.push_back(abs || rel ? std::optional<TTolerance>(TTolerance{abs.value_or(0), rel.value_or(0)})
                                 : std::nullopt);
    }
    // A run shown under other options is offered again.
    wb_.Settings().ApplyCompareOptions(o, own);
}

}  // namespace pelsora
