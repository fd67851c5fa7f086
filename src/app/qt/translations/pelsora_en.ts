<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Engine</name>
    <message>
        <source>打开文件错误！%1</source>
        <translation>Could not open the file! %1</translation>
    </message>
    <message>
        <source>系统文件%1不存在！</source>
        <translation>The system file %1 does not exist!</translation>
    </message>
    <message>
        <source>系统文件%1存在错误！</source>
        <translation>The system file %1 is damaged!</translation>
    </message>
    <message>
        <source>差异报告已保存到：%1</source>
        <translation>The difference report was saved to: %1</translation>
    </message>
    <message>
        <source>配置文件：%1</source>
        <translation>Configuration file: %1</translation>
    </message>
    <message>
        <source>配置信息ID：%1</source>
        <translation>ID: %1</translation>
    </message>
    <message>
        <source>文件不是 .xls 或 .xlsx 工作簿: &quot;%1&quot;</source>
        <translation>The file is not an .xls or .xlsx workbook: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>无法读取文件: &quot;%1&quot;</source>
        <translation>Cannot read the file: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>设置模板baseset.con缺失或无法读取，已按程序内置的布局建立设置表，并已重新写入%1。</source>
        <translation>The settings template baseset.con was missing or unreadable; the settings sheet was built from the program&apos;s own layout and %1 was written again.</translation>
    </message>
    <message>
        <source>设置模板baseset.con缺失或无法读取，已按程序内置的布局建立设置表；无法写入%1：%2</source>
        <translation>The settings template baseset.con was missing or unreadable; the settings sheet was built from the program&apos;s own layout. Could not write %1: %2</translation>
    </message>
    <message>
        <source>窗格中找不到“%1”。</source>
        <translation>&quot;%1&quot; was not found in the pane.</translation>
    </message>
    <message>
        <source>差异 %1 / %2</source>
        <translation>Difference %1 / %2</translation>
    </message>
    <message>
        <source>查找 %1 / %2</source>
        <translation>Match %1 / %2</translation>
    </message>
    <message>
        <source>差异单元格 %1</source>
        <translation>Differing cells %1</translation>
    </message>
    <message>
        <source>无对应 %1 / %2</source>
        <translation>Unmatched %1 / %2</translation>
    </message>
    <message>
        <source>无对应列 %1 / %2</source>
        <translation>Unmatched columns %1 / %2</translation>
    </message>
    <message>
        <source>共 %1 处</source>
        <translation>%1 in all</translation>
    </message>
    <message>
        <source>用时 %1 秒</source>
        <translation>took %1 s</translation>
    </message>
    <message>
        <source>按配置只比较设置的行。</source>
        <translation>Only the rows set are compared, as the configuration says.</translation>
    </message>
    <message>
        <source>是否比较到数据的最后一行？</source>
        <translation>Compare down to the last row of the data?</translation>
    </message>
    <message>
        <source>全部比较</source>
        <translation>Compare all rows</translation>
    </message>
    <message>
        <source>只比较到第 %1 行</source>
        <translation>Only up to row %1</translation>
    </message>
    <message>
        <source>只比较设置的行</source>
        <translation>Only the rows set</translation>
    </message>
    <message>
        <source>两个比较区域大小不同：文件1为 %1 行 × %2 列，文件2为 %3 行 × %4 列。</source>
        <translation>The two comparison regions differ in size: file 1 has %1 rows × %2 columns, file 2 has %3 rows × %4 columns.</translation>
    </message>
    <message>
        <source>两个比较区域列数不同：文件1为 %1 列，文件2为 %2 列。</source>
        <translation>The two comparison regions differ in columns: file 1 has %1, file 2 has %2.</translation>
    </message>
    <message>
        <source>将从%1窗格的比较行范围中删除所有%2的行（可用“撤销”恢复）。是否删除？</source>
        <translation>All rows %2 will be deleted from the compared row range of the %1 pane (Undo restores them). Delete them?</translation>
    </message>
    <message>
        <source>按标题配对：%1 对列。</source>
        <translation>Pairing by titles: %1 column pairs.</translation>
    </message>
    <message>
        <source>将替换现有的 %1 行比较内容设置。</source>
        <translation>This replaces the %1 existing comparison rows.</translation>
    </message>
    <message>
        <source>建议%1。</source>
        <translation>Suggested: %1.</translation>
    </message>
    <message>
        <source>比较列：%1</source>
        <translation>Compared columns: %1</translation>
    </message>
    <message>
        <source>%1中没有名为“%2”的工作表</source>
        <translation>%1 has no worksheet named &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1中没有标题或列号为“%2”的列</source>
        <translation>%1 has no column titled or numbered &quot;%2&quot;</translation>
    </message>
    <message>
        <source>比较文件（文件1）</source>
        <translation>compare file (file 1)</translation>
    </message>
    <message>
        <source>对照数据（文件2）</source>
        <translation>reference data (file 2)</translation>
    </message>
    <message>
        <source>带标示颜色</source>
        <translation>with a marking colour</translation>
    </message>
    <message>
        <source>不带标示颜色</source>
        <translation>without a marking colour</translation>
    </message>
    <message>
        <source>文件1</source>
        <translation>file 1</translation>
    </message>
    <message>
        <source>文件2</source>
        <translation>file 2</translation>
    </message>
    <message>
        <source>比较按文件1区域的大小进行，从文件2区域的左上角起取同样大小：文件2区域多出的行、列不比较，缺少的部分与区域之外的单元格比较。</source>
        <translation>The comparison takes the size of file 1&apos;s region, starting at the top-left cell of file 2&apos;s region: extra rows and columns of file 2&apos;s region are not compared, missing ones are compared with the cells outside the region.</translation>
    </message>
    <message>
        <source>比较按文件1区域的列数进行：文件2区域多出的列不比较，缺少的列与区域之外的单元格比较。</source>
        <translation>The comparison takes the columns of file 1&apos;s region: extra columns of file 2&apos;s region are not compared, missing ones are compared with the cells outside the region.</translation>
    </message>
    <message>
        <source>是否继续比较？</source>
        <translation>Compare anyway?</translation>
    </message>
    <message>
        <source>采用这个关键列吗？</source>
        <translation>Use this key column?</translation>
    </message>
    <message>
        <source>请选择这些比较行的处理方式：</source>
        <translation>Choose the action for these comparison rows:</translation>
    </message>
    <message>
        <source>现在比较吗？</source>
        <translation>Compare now?</translation>
    </message>
    <message>
        <source>配置文件</source>
        <translation>Configuration file</translation>
    </message>
    <message>
        <source>打开文件错误！</source>
        <translation>Could not open the file! </translation>
    </message>
    <message>
        <source>比较文件没有设置，请先设置比较文件！</source>
        <translation>No compare file is set; set the compare file first!</translation>
    </message>
    <message>
        <source>比较配置文件</source>
        <translation>Comparison settings files</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>导出差异报告</source>
        <translation>Export Report</translation>
    </message>
    <message>
        <source>网页文件</source>
        <translation>Web pages</translation>
    </message>
    <message>
        <source>CSV文件</source>
        <translation>CSV files</translation>
    </message>
    <message>
        <source>JSON文件</source>
        <translation>JSON files</translation>
    </message>
    <message>
        <source>还没有比较结果，请先进行比较！</source>
        <translation>There are no comparison results yet; run a comparison first!</translation>
    </message>
    <message>
        <source>查找内容：</source>
        <translation>Find what:</translation>
    </message>
    <message>
        <source>新配置的名称：</source>
        <translation>Name of the new configuration:</translation>
    </message>
    <message>
        <source>比较行只用于列式比较：请先在“处理方式”右边选择“列式比较”，再增加比较行。</source>
        <translation>Comparison rows are only for keyed comparison: choose &quot;Keyed compare&quot; next to &quot;Mode&quot; first, then add comparison rows.</translation>
    </message>
    <message>
        <source>请先在设置表中点选一行比较行（第13行起）；还没有比较行时，先用“增加比较行”增加一行。</source>
        <translation>Click a comparison row in the settings sheet first (row 13 on); if there is none yet, add one with &quot;Add Comparison Row&quot;.</translation>
    </message>
    <message>
        <source>请先在“处理方式”右边选择“列式比较”或“区域比较”，再保存配置。</source>
        <translation>Choose &quot;Keyed compare&quot; or &quot;Region compare&quot; next to &quot;Mode&quot; first, then save the configuration.</translation>
    </message>
    <message>
        <source>当前单元格不在比较的列中，没有对方的值可采用。</source>
        <translation>The current cell is not in a compared column; there is no value of the other file to take.</translation>
    </message>
    <message>
        <source>当前行在对方文件中没有对应的行。</source>
        <translation>The current row has no matching row in the other file.</translation>
    </message>
    <message>
        <source>当前单元格在对方文件中有多个对应的单元格，无法确定采用哪一个。</source>
        <translation>The current cell matches several cells in the other file; it is not clear which one to take.</translation>
    </message>
    <message>
        <source>比较之后窗格的行已增删，找不到对应的单元格，请重新比较。</source>
        <translation>Rows of the pane were added or deleted after the comparison, so the matching cell cannot be found; compare again.</translation>
    </message>
    <message>
        <source>撤销采用对方的值</source>
        <translation>Undo Take Other Value</translation>
    </message>
    <message>
        <source>窗格中没有标示差异的行。</source>
        <translation>The pane has no rows marked as different.</translation>
    </message>
    <message>
        <source>窗格已被上次比较或去除行改变，再次比较会把比较结果叠加到已改变的内容上。
重新打开两个文件再比较，还是按窗格现在的内容比较？</source>
        <translation>The panes were changed by the last comparison or by removing rows; comparing again would put the results on top of the changed contents.
Reopen both files and compare, or compare the panes as they are now?</translation>
    </message>
    <message>
        <source>重新打开并比较</source>
        <translation>Reopen and Compare</translation>
    </message>
    <message>
        <source>按当前内容比较</source>
        <translation>Compare As They Are</translation>
    </message>
    <message>
        <source>继续比较</source>
        <translation>Compare Anyway</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>不保存</source>
        <translation>Don&apos;t Save</translation>
    </message>
    <message>
        <source>比较文件（文件1）窗格的内容已改变，尚未另存。是否另存文件？</source>
        <translation>The contents of the compare file (file 1) pane have changed and were not saved. Save the file?</translation>
    </message>
    <message>
        <source>对照数据（文件2）窗格的内容已改变，尚未另存。是否另存文件？</source>
        <translation>The contents of the reference data (file 2) pane have changed and were not saved. Save the file?</translation>
    </message>
    <message>
        <source>按原格式</source>
        <translation>Original Format</translation>
    </message>
    <message>
        <source>UTF-8 (带 BOM)</source>
        <translation>UTF-8 (with BOM)</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>当前配置已改变，尚未保存。是否保存配置？</source>
        <translation>The current configuration has changed and was not saved. Save the configuration?</translation>
    </message>
    <message>
        <source>撤销比较</source>
        <translation>Undo Comparison</translation>
    </message>
    <message>
        <source>撤销去除行</source>
        <translation>Undo Remove Rows</translation>
    </message>
    <message>
        <source>设置模板baseset.con缺失或无法读取，已按程序内置的布局建立设置表</source>
        <translation>The settings template baseset.con was missing or unreadable; the settings sheet was built from the program&apos;s own layout</translation>
    </message>
    <message>
        <source>此单元格不能直接输入：请在文件1或文件2窗格上点击右键菜单设置</source>
        <translation>This cell cannot be typed into: set it from the right-click menu of the file 1 or file 2 pane</translation>
    </message>
    <message>
        <source>读取记录失败. 文件无效</source>
        <translation>Reading a record failed. The file is not valid</translation>
    </message>
    <message>
        <source>没有定义比较配置信息，请先增加或选择一个配置信息！</source>
        <translation>No comparison configuration is defined; add or choose a configuration first!</translation>
    </message>
    <message>
        <source>对应的配置信息已经不存在，请重新选择或重新配置！</source>
        <translation>That configuration no longer exists; choose another one or set it up again!</translation>
    </message>
    <message>
        <source>配置信息顺利保存</source>
        <translation>The configuration was saved</translation>
    </message>
    <message>
        <source>增加比较配置</source>
        <translation>Add Configuration</translation>
    </message>
    <message>
        <source>另存为新配置</source>
        <translation>Save as New Configuration</translation>
    </message>
    <message>
        <source>采用</source>
        <translation>Use</translation>
    </message>
    <message>
        <source>比较</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>两个文件的标题行没有相同的标题，未配对。</source>
        <translation>The title rows of the two files share no title; nothing was paired.</translation>
    </message>
    <message>
        <source>操作因未知错误而中止！</source>
        <translation>The operation stopped on an unknown error!</translation>
    </message>
    <message>
        <source>关键列只用于列式比较：请先在“处理方式”右边选择“列式比较”。</source>
        <translation>Key columns are only for keyed comparison: choose &quot;Keyed compare&quot; next to &quot;Mode&quot; first.</translation>
    </message>
    <message>
        <source>文件不存在。</source>
        <translation>The file does not exist.</translation>
    </message>
    <message>
        <source>这是一个文件夹，不是文件。</source>
        <translation>This is a folder, not a file.</translation>
    </message>
    <message>
        <source>没有读取这个文件的权限。</source>
        <translation>No permission to read this file.</translation>
    </message>
    <message>
        <source>文件是空的，不是工作簿。</source>
        <translation>The file is empty, not a workbook.</translation>
    </message>
    <message>
        <source>这个文件不是 Excel 工作簿。</source>
        <translation>This file is not an Excel workbook.</translation>
    </message>
    <message>
        <source>工作簿中没有这个 Sheet 编号的工作表。</source>
        <translation>The workbook has no worksheet with this sheet number.</translation>
    </message>
    <message>
        <source>文件已加密（设有打开密码），请先在 Excel 中取消密码后再打开。</source>
        <translation>The file is encrypted (it has an open password); remove the password in Excel first, then open it.</translation>
    </message>
    <message>
        <source>%1行 文件1的列未设置</source>
        <translation>Row %1: the column of file 1 is not set</translation>
    </message>
    <message>
        <source>%1行 文件2的列未设置</source>
        <translation>Row %1: the column of file 2 is not set</translation>
    </message>
    <message>
        <source>%1行 处理方式未设置</source>
        <translation>Row %1: the action is not set</translation>
    </message>
    <message>
        <source>文件1未设置</source>
        <translation>File 1 is not set</translation>
    </message>
    <message>
        <source>文件2未设置</source>
        <translation>File 2 is not set</translation>
    </message>
    <message>
        <source>未选择处理方式</source>
        <translation>No mode is chosen</translation>
    </message>
    <message>
        <source>文件1的关键列未设置</source>
        <translation>The key column of file 1 is not set</translation>
    </message>
    <message>
        <source>文件2的关键列未设置</source>
        <translation>The key column of file 2 is not set</translation>
    </message>
    <message>
        <source>文件1起始行未设置</source>
        <translation>The first row of file 1 is not set</translation>
    </message>
    <message>
        <source>文件1终止行未设置</source>
        <translation>The last row of file 1 is not set</translation>
    </message>
    <message>
        <source>文件2起始行未设置</source>
        <translation>The first row of file 2 is not set</translation>
    </message>
    <message>
        <source>文件2终止行未设置</source>
        <translation>The last row of file 2 is not set</translation>
    </message>
    <message>
        <source>未设置比较列对应关系</source>
        <translation>No compared column pairs are set</translation>
    </message>
    <message>
        <source>文件1的起始列未设置</source>
        <translation>The first column of file 1 is not set</translation>
    </message>
    <message>
        <source>文件1的终止列未设置</source>
        <translation>The last column of file 1 is not set</translation>
    </message>
    <message>
        <source>文件2的起始列未设置</source>
        <translation>The first column of file 2 is not set</translation>
    </message>
    <message>
        <source>文件2的终止列未设置</source>
        <translation>The last column of file 2 is not set</translation>
    </message>
    <message>
        <source>文件1的起始行未设置</source>
        <translation>The first row of file 1 is not set</translation>
    </message>
    <message>
        <source>文件1的终止行未设置</source>
        <translation>The last row of file 1 is not set</translation>
    </message>
    <message>
        <source>文件2的起始行未设置</source>
        <translation>The first row of file 2 is not set</translation>
    </message>
    <message>
        <source>文件2的终止行未设置</source>
        <translation>The last row of file 2 is not set</translation>
    </message>
    <message>
        <source>%1“%2”不是整数</source>
        <translation>%1 &quot;%2&quot; is not a whole number</translation>
    </message>
    <message>
        <source>%1“%2”超过表格的最大列数%3</source>
        <translation>%1 &quot;%2&quot; is beyond the last column of a sheet (%3)</translation>
    </message>
    <message>
        <source>%1行 %2的列“%3”的列号不是整数</source>
        <translation>Row %1: the %2 column &quot;%3&quot; is not a column number</translation>
    </message>
    <message>
        <source>%1行 %2的列“%3”的列号超过表格的最大列数%4</source>
        <translation>Row %1: the %2 column &quot;%3&quot; is beyond the last column of a sheet (%4)</translation>
    </message>
    <message>
        <source>表格有 %1 行、%2 列，.xls 文件最多 65536 行、256 列，请另存为 .xlsx 文件</source>
        <translation>The sheet has %1 rows and %2 columns; an .xls file holds at most 65536 rows and 256 columns. Save it as .xlsx instead</translation>
    </message>
    <message>
        <source>文本文件只有一个工作表 (Sheet 编号 0)，没有编号 %1 的工作表: &quot;%2&quot;</source>
        <translation>A text file has only one sheet (sheet number 0), no sheet number %1: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>文件已加密 (设有打开密码)，请先在 Excel 中取消密码后再打开: &quot;%1&quot;</source>
        <translation>The file is encrypted (it has an open password); remove the password in Excel first, then open it: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>文件是空的 (0 字节): &quot;%1&quot;</source>
        <translation>The file is empty (0 bytes): &quot;%1&quot;</translation>
    </message>
    <message>
        <source>文件1：%1（%2）</source>
        <translation>File 1: %1 (%2)</translation>
    </message>
    <message>
        <source>文件2：%1（%2）</source>
        <translation>File 2: %1 (%2)</translation>
    </message>
    <message>
        <source>区域比较（%1）</source>
        <translation>Region compare (%1)</translation>
    </message>
    <message>
        <source>按数值比较（绝对容差 %1，相对容差 %2）</source>
        <translation>Compare by value (absolute tolerance %1, relative tolerance %2)</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>注意：%1，%2。请检查设置表中“比较文件比较行”和“对照数据比较行”的起始行与终止行（标题行的下一行到最后一行）。</source>
        <translation>Note: %1, %2. Check the first and last rows of &quot;File 1 rows&quot; and &quot;File 2 rows&quot; in the settings sheet (the row after the title row to the last row).</translation>
    </message>
    <message>
        <source>%1没有比较任何数据行</source>
        <translation>%1 compared no data rows</translation>
    </message>
    <message>
        <source>提示：%1 个差异单元格中有 %2 个只是写法不同，在“比较选项”中可以去除：</source>
        <translation>Hint: %2 of the %1 differing cells differ only in how they are written; &quot;Compare options&quot; can leave them out:</translation>
    </message>
    <message>
        <source>    %1：%2 %3 个</source>
        <translation>    %1: %3 (%2)</translation>
    </message>
    <message>
        <source>文本与日期</source>
        <translation>text against date</translation>
    </message>
    <message>
        <source>文本与数值</source>
        <translation>text against number</translation>
    </message>
    <message>
        <source>首尾空白</source>
        <translation>blanks at the ends</translation>
    </message>
    <message>
        <source>空白</source>
        <translation>blanks</translation>
    </message>
    <message>
        <source>大小写</source>
        <translation>upper and lower case</translation>
    </message>
    <message>
        <source>全角半角</source>
        <translation>full and half width</translation>
    </message>
    <message>
        <source>  %1：%2 个</source>
        <translation>  %1: %2</translation>
    </message>
    <message>
        <source>%1：未比较，%2</source>
        <translation>%1: not compared, %2</translation>
    </message>
    <message>
        <source>%1：差异处数 %2，差异单元格 %3，文件1中无对应 %4 行，文件2中无对应 %5 行</source>
        <translation>%1: %2 differences, %3 differing cells, %4 rows unmatched in file 1, %5 rows unmatched in file 2</translation>
    </message>
    <message>
        <source>合计：%1 对工作表，差异处数 %2</source>
        <translation>Total: %1 sheet pairs, %2 differences</translation>
    </message>
    <message>
        <source>没有标题行（标题行中没有文字标题，或标题又作为数据出现），已按区域逐格比较整个已用范围</source>
        <translation>No title row (the title row holds no text titles, or its titles recur as data); the used ranges were compared cell by cell as regions</translation>
    </message>
    <message>
        <source>比较方式</source>
        <translation>Compare mode</translation>
    </message>
    <message>
        <source>列式比较</source>
        <translation>Keyed compare</translation>
    </message>
    <message>
        <source>区域比较</source>
        <translation>Region compare</translation>
    </message>
    <message>
        <source>行对齐</source>
        <translation>rows aligned</translation>
    </message>
    <message>
        <source>列对齐</source>
        <translation>columns aligned</translation>
    </message>
    <message>
        <source>行对齐，列对齐</source>
        <translation>rows aligned, columns aligned</translation>
    </message>
    <message>
        <source>比较选项</source>
        <translation>Compare options</translation>
    </message>
    <message>
        <source>文件1比较行数</source>
        <translation>Rows compared in file 1</translation>
    </message>
    <message>
        <source>文件2比较行数</source>
        <translation>Rows compared in file 2</translation>
    </message>
    <message>
        <source>匹配行数</source>
        <translation>Rows matched</translation>
    </message>
    <message>
        <source>差异处数</source>
        <translation>Differences</translation>
    </message>
    <message>
        <source>有差异的行数</source>
        <translation>Rows with differences</translation>
    </message>
    <message>
        <source>差异单元格数</source>
        <translation>Differing cells</translation>
    </message>
    <message>
        <source>文件1中无对应的行</source>
        <translation>Rows unmatched in file 1</translation>
    </message>
    <message>
        <source>文件2中无对应的行</source>
        <translation>Rows unmatched in file 2</translation>
    </message>
    <message>
        <source>文件1中无对应的列</source>
        <translation>Columns unmatched in file 1</translation>
    </message>
    <message>
        <source>文件2中无对应的列</source>
        <translation>Columns unmatched in file 2</translation>
    </message>
    <message>
        <source>追加到文件1的行</source>
        <translation>Rows appended to file 1</translation>
    </message>
    <message>
        <source>追加到文件2的行</source>
        <translation>Rows appended to file 2</translation>
    </message>
    <message>
        <source>用时</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>处理方式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>处理方式</source>
        <comment>pair action</comment>
        <translation>Action</translation>
    </message>
    <message>
        <source>起始</source>
        <translation>First</translation>
    </message>
    <message>
        <source>终止</source>
        <translation>Last</translation>
    </message>
    <message>
        <source>比较文件比较行</source>
        <translation>File 1 rows</translation>
    </message>
    <message>
        <source>对照数据比较行</source>
        <translation>File 2 rows</translation>
    </message>
    <message>
        <source>比较文件关键字段列</source>
        <translation>File 1 key columns</translation>
    </message>
    <message>
        <source>对照数据关键字段列</source>
        <translation>File 2 key columns</translation>
    </message>
    <message>
        <source>文件1关键字段列</source>
        <translation>File 1 key columns</translation>
    </message>
    <message>
        <source>文件2关键字段列</source>
        <translation>File 2 key columns</translation>
    </message>
    <message>
        <source>文件1比较列</source>
        <translation>File 1 columns</translation>
    </message>
    <message>
        <source>文件2比较列</source>
        <translation>File 2 columns</translation>
    </message>
    <message>
        <source>不同标示颜色</source>
        <translation>Difference colour</translation>
    </message>
    <message>
        <source>无对应记录标示</source>
        <translation>Unmatched colour</translation>
    </message>
    <message>
        <source>相同设置颜色</source>
        <translation>Same colour</translation>
    </message>
    <message>
        <source>比较内容设置</source>
        <translation>Compared columns</translation>
    </message>
    <message>
        <source>比较文件字段</source>
        <translation>File 1</translation>
    </message>
    <message>
        <source>对照数据字段</source>
        <translation>File 2</translation>
    </message>
    <message>
        <source>颜色标示</source>
        <translation>Mark with colour</translation>
    </message>
    <message>
        <source>直接更改</source>
        <translation>Overwrite</translation>
    </message>
    <message>
        <source>更改并标色</source>
        <translation>Overwrite and mark</translation>
    </message>
    <message>
        <source>比对并标色</source>
        <translation>Annotate and mark</translation>
    </message>
    <message>
        <source>更新文件1</source>
        <translation>Update file 1</translation>
    </message>
    <message>
        <source>更新文件2</source>
        <translation>Update file 2</translation>
    </message>
    <message>
        <source>文件1设置颜色</source>
        <translation>Mark file 1</translation>
    </message>
    <message>
        <source>文件2设置颜色</source>
        <translation>Mark file 2</translation>
    </message>
    <message>
        <source>文件1比对并设置颜色</source>
        <translation>Annotate file 1</translation>
    </message>
    <message>
        <source>文件2比对并设置颜色</source>
        <translation>Annotate file 2</translation>
    </message>
    <message>
        <source>最后一行</source>
        <translation>Last used row</translation>
    </message>
    <message>
        <source>新增配置信息</source>
        <translation>New configuration</translation>
    </message>
    <message>
        <source>另存配置信息</source>
        <translation>Configuration copy</translation>
    </message>
    <message>
        <source>快速比较</source>
        <translation>Quick compare</translation>
    </message>
    <message>
        <source>示例配置</source>
        <translation>Sample configuration</translation>
    </message>
    <message>
        <source>差异报告</source>
        <translation>Difference report</translation>
    </message>
    <message>
        <source>差异报告.html</source>
        <translation>difference_report.html</translation>
    </message>
    <message>
        <source>展开全部</source>
        <translation>Expand all</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>值不同</source>
        <translation>Value differs</translation>
    </message>
    <message>
        <source>公式不同</source>
        <translation>Formula differs</translation>
    </message>
    <message>
        <source>公式改为常量</source>
        <translation>Formula became a constant</translation>
    </message>
    <message>
        <source>常量改为公式</source>
        <translation>Constant became a formula</translation>
    </message>
    <message>
        <source>文件1行</source>
        <translation>File 1 row</translation>
    </message>
    <message>
        <source>文件2行</source>
        <translation>File 2 row</translation>
    </message>
    <message>
        <source>关键字1</source>
        <translation>Key 1</translation>
    </message>
    <message>
        <source>关键字2</source>
        <translation>Key 2</translation>
    </message>
    <message>
        <source>文件1: </source>
        <translation>File 1: </translation>
    </message>
    <message>
        <source>文件2: </source>
        <translation>File 2: </translation>
    </message>
    <message>
        <source>差异</source>
        <translation>Difference</translation>
    </message>
    <message>
        <source>文件1公式</source>
        <translation>File 1 formula</translation>
    </message>
    <message>
        <source>文件2公式</source>
        <translation>File 2 formula</translation>
    </message>
    <message>
        <source>单元格差异</source>
        <translation>Changed cells</translation>
    </message>
    <message>
        <source>工作表</source>
        <translation>Sheets</translation>
    </message>
    <message>
        <source>文件1工作表</source>
        <translation>File 1 sheet</translation>
    </message>
    <message>
        <source>文件2工作表</source>
        <translation>File 2 sheet</translation>
    </message>
    <message>
        <source>差异单元格</source>
        <translation>Differing cells</translation>
    </message>
    <message>
        <source>未比较：</source>
        <translation>Not compared: </translation>
    </message>
    <message>
        <source>配置</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>比较时间</source>
        <translation>Compared at</translation>
    </message>
    <message>
        <source>（</source>
        <translation> (</translation>
    </message>
    <message>
        <source>）</source>
        <translation>)</translation>
    </message>
    <message>
        <source>按数值比较</source>
        <translation>Compare by value</translation>
    </message>
    <message>
        <source>忽略首尾空白</source>
        <translation>Ignore leading and trailing spaces</translation>
    </message>
    <message>
        <source>忽略所有空白</source>
        <translation>Ignore all spaces</translation>
    </message>
    <message>
        <source>忽略大小写</source>
        <translation>Ignore case</translation>
    </message>
    <message>
        <source>忽略全角半角</source>
        <translation>Ignore full/half width</translation>
    </message>
    <message>
        <source>文件1起始行</source>
        <translation>file 1 first row</translation>
    </message>
    <message>
        <source>文件1终止行</source>
        <translation>file 1 last row</translation>
    </message>
    <message>
        <source>文件2起始行</source>
        <translation>file 2 first row</translation>
    </message>
    <message>
        <source>文件2终止行</source>
        <translation>file 2 last row</translation>
    </message>
    <message>
        <source>文件1的起始列</source>
        <translation>file 1 first column</translation>
    </message>
    <message>
        <source>文件1的终止列</source>
        <translation>file 1 last column</translation>
    </message>
    <message>
        <source>文件2的起始列</source>
        <translation>file 2 first column</translation>
    </message>
    <message>
        <source>文件2的终止列</source>
        <translation>file 2 last column</translation>
    </message>
    <message>
        <source>文件1的关键列</source>
        <translation>file 1 key column</translation>
    </message>
    <message>
        <source>文件1的关键列2</source>
        <translation>file 1 key column 2</translation>
    </message>
    <message>
        <source>文件2的关键列</source>
        <translation>file 2 key column</translation>
    </message>
    <message>
        <source>文件2的关键列2</source>
        <translation>file 2 key column 2</translation>
    </message>
    <message>
        <source>文本文件只能保存一个工作表，请另存为 .xlsx 或 .xls 文件</source>
        <translation>A text file holds only one sheet; save as .xlsx or .xls instead</translation>
    </message>
    <message>
        <source>只在文件1中的工作表</source>
        <translation>Sheets only in file 1</translation>
    </message>
    <message>
        <source>只在文件2中的工作表</source>
        <translation>Sheets only in file 2</translation>
    </message>
    <message>
        <source>Excel文件</source>
        <translation>Excel files</translation>
    </message>
    <message>
        <source>撤销粘贴</source>
        <translation>Undo paste</translation>
    </message>
    <message>
        <source>没有无色行可去除：比较范围内的行都带有标示颜色。</source>
        <translation>No uncoloured rows to remove: every row in the compared range has a mark colour.</translation>
    </message>
    <message>
        <source>快速比较：选择文件1（比较文件）</source>
        <translation>Quick compare: choose file 1 (compare file)</translation>
    </message>
    <message>
        <source>快速比较：选择文件2（对照数据）</source>
        <translation>Quick compare: choose file 2 (reference data)</translation>
    </message>
    <message>
        <source>文件已损坏，无法读取：</source>
        <translation>The file is damaged and cannot be read: </translation>
    </message>
    <message>
        <source>这个工作簿的格式不能打开，只能打开 Excel 97-2003 (.xls) 和 .xlsx 工作簿，请先用 Excel 另存为其中一种格式：</source>
        <translation>This workbook format cannot be opened; only Excel 97-2003 (.xls) and .xlsx workbooks can. Save it in one of them with Excel first: </translation>
    </message>
    <message>
        <source>文件超出了程序的安全限制，拒绝读取：</source>
        <translation>The file goes beyond the program&apos;s safety limits and was not read: </translation>
    </message>
    <message>
        <source>这个文件不是能读取的文本文件：</source>
        <translation>This file is not a readable text file: </translation>
    </message>
    <message>
        <source>文件超出了表格的范围：</source>
        <translation>The file is larger than a sheet can hold: </translation>
    </message>
    <message>
        <source>内存不足，操作未完成！请关闭其他程序后再试。</source>
        <translation>Out of memory; the operation was not completed! Close other programs and try again.</translation>
    </message>
    <message>
        <source>保存文件失败</source>
        <translation>Saving the file failed</translation>
    </message>
    <message>
        <source>表格超出了所存文件格式的范围：</source>
        <translation>The sheet is larger than the file format can hold: </translation>
    </message>
    <message>
        <source>配置数据库正被其他程序使用，请稍后再试：</source>
        <translation>The configuration database is in use by another program; try again later: </translation>
    </message>
    <message>
        <source>配置数据库是只读的，无法写入：</source>
        <translation>The configuration database is read-only and cannot be written: </translation>
    </message>
    <message>
        <source>配置数据库已损坏或不是配置数据库：</source>
        <translation>The configuration database is damaged or is not a configuration database: </translation>
    </message>
    <message>
        <source>文件所选的编码写不下表格中的一个字符，没有保存：</source>
        <translation>The file&apos;s chosen encoding cannot hold a character of the sheet; not saved: </translation>
    </message>
    <message>
        <source>这是 OpenDocument 电子表格 (.ods)，不能直接打开；请先用 LibreOffice Calc 或 Excel 打开它，另存为 .xlsx 工作簿后再打开。</source>
        <translation>This is an OpenDocument spreadsheet (.ods) and cannot be opened directly; open it in LibreOffice Calc or Excel, save it as an .xlsx workbook, then open that.</translation>
    </message>
    <message>
        <source>配置数据库没有打开！</source>
        <translation>The configuration database is not open!</translation>
    </message>
    <message>
        <source>程序内部错误</source>
        <translation>Internal error of the program</translation>
    </message>
    <message>
        <source>撤销比较整个工作簿</source>
        <translation>Undo compare whole workbooks</translation>
    </message>
    <message>
        <source>两个工作簿没有同名的工作表，没有可比较的工作表。</source>
        <translation>The two workbooks have no sheets of the same name; there is nothing to compare.</translation>
    </message>
    <message>
        <source>输出未能全部写出</source>
        <translation>Not all of the output could be written</translation>
    </message>
    <message>
        <source>整个工作簿的比较没有单个窗格可以输出 (--dump1, --dump2)</source>
        <translation>A whole-workbook comparison has no single pane to write out (--dump1, --dump2)</translation>
    </message>
    <message>
        <source>新配置：窗格仍显示原来的文件，请选择比较文件</source>
        <translation>New configuration: the panes still show the earlier files; choose the files to compare</translation>
    </message>
    <message>
        <source>行对齐只配上了 %1 行（共 %2 行）：列的位置可能不同，请试试列对齐。</source>
        <translation>Align Rows matched only %1 rows (of %2): the columns may stand in other places; try Align Columns.</translation>
    </message>
    <message>
        <source>行对齐只配上了 %1 行（共 %2 行）：两个区域的行大多不同，请检查比较区域和比较选项。</source>
        <translation>Align Rows matched only %1 rows (of %2): most rows of the two regions differ; check the regions and the comparison options.</translation>
    </message>
    <message>
        <source>公式不同的单元格</source>
        <translation>Cells whose formulas differ</translation>
    </message>
    <message>
        <source>公式改为常量的单元格</source>
        <translation>Cells where a formula became a constant</translation>
    </message>
    <message>
        <source>常量改为公式的单元格</source>
        <translation>Cells where a constant became a formula</translation>
    </message>
    <message>
        <source>比较公式</source>
        <translation>Compare formulas</translation>
    </message>
    <message>
        <source>比较选项可去除 %1 / %2 个差异单元格：%3</source>
        <translation>the comparison options would remove %1 of %2 differing cells: %3</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1，%2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>第 %1 行 → 第 %2 行</source>
        <translation>row %1 → row %2</translation>
    </message>
    <message>
        <source>第 %1 行 → 第 %2 行，关键字 %3</source>
        <translation>row %1 → row %2, key %3</translation>
    </message>
    <message>
        <source>%1：%2 → %3</source>
        <translation>%1: %2 → %3</translation>
    </message>
    <message>
        <source>%1：%2 → %3（%4）</source>
        <translation>%1: %2 → %3 (%4)</translation>
    </message>
    <message>
        <source>第 %1 行：%2</source>
        <translation>row %1: %2</translation>
    </message>
    <message>
        <source>第 %1 行，关键字 %2：%3</source>
        <translation>row %1, key %2: %3</translation>
    </message>
    <message>
        <source>文件1中无对应的列：%1</source>
        <translation>columns only in file 1: %1</translation>
    </message>
    <message>
        <source>文件2中无对应的列：%1</source>
        <translation>columns only in file 2: %1</translation>
    </message>
    <message>
        <source>差异：%1（%2），文件1中无对应 %3 行，文件2中无对应 %4 行</source>
        <translation>differences: %1 in %2, %3 only in file 1, %4 only in file 2</translation>
    </message>
    <message>
        <source>工作表 %1 = %2</source>
        <translation>sheet %1 = %2</translation>
    </message>
    <message>
        <source>未比较：%1</source>
        <translation>not compared: %1</translation>
    </message>
    <message>
        <source>只在文件1中的工作表：%1</source>
        <translation>sheets only in file 1: %1</translation>
    </message>
    <message>
        <source>只在文件2中的工作表：%1</source>
        <translation>sheets only in file 2: %1</translation>
    </message>
    <message>
        <source>合计：%1，%2；%3</source>
        <translation>total: %1, %2; %3</translation>
    </message>
    <message>
        <source>工作表 %1：%2</source>
        <translation>sheet %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n 个单元格</source>
        <translation>
            <numerusform>%n cell</numerusform>
            <numerusform>%n cells</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 行</source>
        <translation>
            <numerusform>%n row</numerusform>
            <numerusform>%n rows</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 个标示的单元格</source>
        <translation>
            <numerusform>%n marked cell</numerusform>
            <numerusform>%n marked cells</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 对工作表</source>
        <translation>
            <numerusform>%n sheet pair</numerusform>
            <numerusform>%n sheet pairs</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 个工作表无对应</source>
        <translation>
            <numerusform>%n sheet without a partner</numerusform>
            <numerusform>%n sheets without a partner</numerusform>
        </translation>
    </message>
    <message>
        <source>%1，追加到文件1 %2 行，追加到文件2 %3 行</source>
        <translation>%1, %2 appended to file 1, %3 appended to file 2</translation>
    </message>
    <message>
        <source>合计：%1，%2；%3；%4</source>
        <translation>total: %1, %2; %3; %4</translation>
    </message>
    <message>
        <source>工作表 %1 = %2：%3</source>
        <translation>sheet %1 = %2: %3</translation>
    </message>
    <message>
        <source>（无）</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>文件1中不可比较的工作表：%1：%2</source>
        <translation>sheet not comparable in file 1: %1: %2</translation>
    </message>
    <message>
        <source>文件2中不可比较的工作表：%1：%2</source>
        <translation>sheet not comparable in file 2: %1: %2</translation>
    </message>
    <message>
        <source>%1 %2 %3：文件1 %4 %5，文件2 %6 %7；%8；%9</source>
        <translation>%1 %2 %3: file 1 %4 %5, file 2 %6 %7; %8; %9</translation>
    </message>
    <message>
        <source>打开 %1 毫秒，比较 %2 毫秒，保存 %3 毫秒</source>
        <translation>open %1 ms, compare %2 ms, save %3 ms</translation>
    </message>
    <message>
        <source>打开并比较 %1 毫秒，保存 %2 毫秒</source>
        <translation>open and compare %1 ms, save %2 ms</translation>
    </message>
    <message>
        <source>图表工作表，不可比较</source>
        <translation>a chart sheet, not comparable</translation>
    </message>
    <message>
        <source>对话框工作表，不可比较</source>
        <translation>a dialog sheet, not comparable</translation>
    </message>
    <message>
        <source>宏表，不可比较</source>
        <translation>a macro sheet, not comparable</translation>
    </message>
    <message>
        <source>不是工作表 (图表、宏表或对话框工作表)，不可比较</source>
        <translation>not a worksheet (a chart, macro or dialog sheet), not comparable</translation>
    </message>
    <message>
        <source>没有可作关键列的列：没有一列（或相邻的两列）在两个文件的比较行中都不为空且各不相同。</source>
        <translation>No column can be the key: no column (or two adjacent columns) is filled and different in every compared row of both files.</translation>
    </message>
    <message>
        <source>读取公式出错</source>
        <translation>A formula could not be read</translation>
    </message>
    <message>
        <source>公式无效. 缺少运算数</source>
        <translation>Invalid formula: an operand is missing</translation>
    </message>
    <message>
        <source>读取记录出错</source>
        <translation>A record could not be read</translation>
    </message>
    <message>
        <source>写入记录出错</source>
        <translation>A record could not be written</translation>
    </message>
    <message>
        <source>文件已加密 (设有打开密码)，请先在 Excel 中取消密码后再打开</source>
        <translation>The file is encrypted (it has an open password); remove the password in Excel first, then open it</translation>
    </message>
    <message>
        <source>无效字符记录</source>
        <translation>Invalid string record</translation>
    </message>
    <message>
        <source>不支持 .xlsb (Excel 二进制工作簿) 格式，请在 Excel 中另存为 .xlsx 后再打开</source>
        <translation>The .xlsb (Excel binary workbook) format is not supported; save it as .xlsx in Excel first, then open it</translation>
    </message>
    <message>
        <source>如果文件2插入或删除了行，请选中“行对齐”：按内容配对两个区域的行。</source>
        <translation>If rows were inserted or deleted in file 2, turn on Align Rows: it pairs the rows of the two regions by their content.</translation>
    </message>
    <message>
        <source>如果文件2插入或删除了列，请选中“列对齐”：按标题配对两个区域的列。</source>
        <translation>If columns were inserted or deleted in file 2, turn on Align Columns: it pairs the columns of the two regions by their titles.</translation>
    </message>
    <message>
        <source>设置表中的比较设置还没有保存为比较配置，关闭后将丢失。是否保存为新的比较配置？</source>
        <translation>The settings in the settings sheet were not saved as a configuration and are lost when the window closes. Save them as a new configuration?</translation>
    </message>
    <message>
        <source>比较选项已改变，窗格中的标示还是按原来的选项比较的结果。是否现在重新比较？</source>
        <translation>The comparison options have changed; the marks in the panes are still those of the comparison under the old options. Compare again now?</translation>
    </message>
    <message>
        <source>重新比较</source>
        <translation>Compare Again</translation>
    </message>
    <message>
        <source>暂不比较</source>
        <translation>Not Now</translation>
    </message>
    <message>
        <source>多数差异行在文件2中错开几行就有相同的内容：可能插入或删除了行，请试试行对齐。</source>
        <translation>Most differing rows have the same content a few rows away in file 2: rows may have been inserted or deleted; try Align Rows.</translation>
    </message>
    <message>
        <source>已保存：%1</source>
        <translation>Saved: %1</translation>
    </message>
    <message>
        <source>文本文件（CSV）不保存颜色：窗格中的差异标示不会存入文件。要保留标示，请取消后另存为 .xlsx 或 .xls。仍存为不含标示的文本文件吗？</source>
        <translation>A text file (CSV) keeps no colours: the difference marks of the pane will not be saved in it. To keep the marks, cancel and save as .xlsx or .xls. Save as a text file without the marks?</translation>
    </message>
    <message>
        <source>存为不含标示的文件</source>
        <translation>Save Without Marks</translation>
    </message>
    <message>
        <source>不能保存为 %1，请另存为 .xlsx、.xls 或 CSV 文件: &quot;%2&quot;</source>
        <translation>Cannot save as %1; save as .xlsx, .xls or CSV instead: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>差异报告只能保存为 .html、.csv 或 .json 文件</source>
        <translation>A difference report can only be saved as .html, .csv or .json</translation>
    </message>
    <message>
        <source>文件路径“%1”含有无法以GBK编码保存的字符，请使用其他路径</source>
        <translation>The file path &quot;%1&quot; has characters that cannot be stored in GBK; use another path</translation>
    </message>
    <message>
        <source>配置ID计数器%1的当前值“%2”不是有效的整数，无法生成新的ID！</source>
        <translation>The current value &quot;%2&quot; of the configuration ID counter %1 is not a valid whole number; no new ID can be made!</translation>
    </message>
    <message>
        <source>文件不是文本文件 (含有二进制数据)，无法作为 CSV 打开: &quot;%1&quot;</source>
        <translation>The file is not a text file (it holds binary data) and cannot be opened as CSV: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>文件的编码无法识别 (不是有效的 UTF-8、UTF-16 或 GB18030 文本)，无法作为 CSV 打开: &quot;%1&quot;</source>
        <translation>The encoding of the file is not recognised (not valid UTF-8, UTF-16 or GB18030 text); it cannot be opened as CSV: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>文件超过 %1 行，超出表格的范围: &quot;%2&quot;</source>
        <translation>The file has more than %1 rows, more than a sheet holds: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>文件第 %1 行超过 %2 列，超出表格的范围: &quot;%3&quot;</source>
        <translation>Row %1 of the file has more than %2 columns, more than a sheet holds: &quot;%3&quot;</translation>
    </message>
    <message>
        <source>文件第 %1 行第 %2 列的字段有 %3 个字符，超过单元格的上限 %4 个字符: &quot;%5&quot;</source>
        <translation>The field in row %1, column %2 of the file has %3 characters, more than the %4 characters a cell holds: &quot;%5&quot;</translation>
    </message>
    <message>
        <source>第 %1 行的</source>
        <translation>in row %1, </translation>
    </message>
    <message>
        <source>%1字符“%2” (%3) 无法用 %4 编码保存；请另存为 .xlsx，或另存为其他扩展名的文本文件 (UTF-8 编码)</source>
        <translation>%1the character &quot;%2&quot; (%3) cannot be saved in the %4 encoding; save as .xlsx, or as a text file with another extension (UTF-8 encoding)</translation>
    </message>
    <message>
        <source>无法打开文件 &quot;%1&quot;</source>
        <translation>Cannot open the file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>写入文件失败</source>
        <translation>Writing the file failed</translation>
    </message>
    <message>
        <source>复选框</source>
        <translation>check box</translation>
    </message>
    <message>
        <source>单选框</source>
        <translation>radio button</translation>
    </message>
    <message>
        <source>组合框</source>
        <translation>combo box</translation>
    </message>
    <message>
        <source>单元格 (%1,%2) 不是%3单元格</source>
        <translation>The cell (%1,%2) is not a %3 cell</translation>
    </message>
    <message>
        <source>单选框的列数无效</source>
        <translation>The column count of a radio button is not valid</translation>
    </message>
    <message>
        <source>流读取错误</source>
        <translation>The stream could not be read</translation>
    </message>
    <message>
        <source>工作表 &quot;%1&quot; 的单元格超出范围 (最多 %2 行, %3 列): &quot;%4&quot;</source>
        <translation>The cells of the sheet &quot;%1&quot; go beyond the limits (at most %2 rows, %3 columns): &quot;%4&quot;</translation>
    </message>
    <message>
        <source>表格中重复的行或单元格展开后过多 (文件很小却要求数千万个单元格)，为保护程序未打开: &quot;%1&quot;</source>
        <translation>The repeated rows or cells of the sheet expand to too many (a small file asking for tens of millions of cells); not opened, to protect the program: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>工作表索引越界 (%1)</source>
        <translation>Sheet index out of range (%1)</translation>
    </message>
    <message>
        <source>文件不是 OpenDocument 电子表格 (.ods/.fods): &quot;%1&quot;</source>
        <translation>The file is not an OpenDocument spreadsheet (.ods/.fods): &quot;%1&quot;</translation>
    </message>
    <message>
        <source>文件已加密 (设有打开密码)，请先在 LibreOffice 中取消密码后再打开: &quot;%1&quot;</source>
        <translation>The file is encrypted (it has an open password); remove the password in LibreOffice first, then open it: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>读取文件时出错: &quot;%1&quot;</source>
        <translation>An error occurred while reading the file: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>OpenDocument 电子表格缺少 content.xml 部件: &quot;%1&quot;</source>
        <translation>The OpenDocument spreadsheet lacks its content.xml part: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>保存文件失败: &quot;%1&quot;</source>
        <translation>Saving the file failed: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>保存文件失败: &quot;%1&quot; (%2)</source>
        <translation>Saving the file failed: &quot;%1&quot; (%2)</translation>
    </message>
    <message>
        <source>%1 记录无效</source>
        <translation>Invalid %1 record</translation>
    </message>
    <message>
        <source>重复的ROW记录</source>
        <translation>Repeated ROW record</translation>
    </message>
    <message>
        <source>文件中没有 Workbook 数据流</source>
        <translation>The file has no Workbook stream</translation>
    </message>
    <message>
        <source>无法打开 Workbook 数据流</source>
        <translation>Cannot open the Workbook stream</translation>
    </message>
    <message>
        <source>读取 Workbook 数据流失败</source>
        <translation>Reading the Workbook stream failed</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>The file does not exist</translation>
    </message>
    <message>
        <source>无法打开文件</source>
        <translation>Cannot open the file</translation>
    </message>
    <message>
        <source>读取文件失败</source>
        <translation>Reading the file failed</translation>
    </message>
    <message>
        <source>不是有效的 Excel 文件(复合文档格式)</source>
        <translation>Not a valid Excel file (compound document format)</translation>
    </message>
    <message>
        <source>创建复合文档失败</source>
        <translation>Creating the compound document failed</translation>
    </message>
    <message>
        <source>单元格位置无效 (%1, %2)</source>
        <translation>Invalid cell position (%1, %2)</translation>
    </message>
    <message>
        <source>.xls 文件最多有 65536 种数字格式</source>
        <translation>An .xls file holds at most 65536 number formats</translation>
    </message>
    <message>
        <source>不支持的文件格式(Excel 4.0 工作簿), 请先用 Excel 另存为 Excel 97-2003 工作簿</source>
        <translation>Unsupported file format (Excel 4.0 workbook); save it as an Excel 97-2003 workbook in Excel first</translation>
    </message>
    <message>
        <source>试图在一个记录上添加多个CONTINUE记录</source>
        <translation>Tried to add several CONTINUE records to one record</translation>
    </message>
    <message>
        <source>无效的单元格值: &quot;%1&quot;</source>
        <translation>Invalid cell value: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>无效的边框 (%1)</source>
        <translation>Invalid border (%1)</translation>
    </message>
    <message>
        <source>过多的条目 (%1 超过最大支持数%2)</source>
        <translation>Too many entries (%1 exceeds the most supported, %2)</translation>
    </message>
    <message>
        <source>ROW记录数与单元格数不相同</source>
        <translation>The number of ROW records differs from the number of cells</translation>
    </message>
    <message>
        <source>字符串索引越界 (%1)</source>
        <translation>String index out of range (%1)</translation>
    </message>
    <message>
        <source>写入数据流失败: 数据流只读</source>
        <translation>Writing the stream failed: the stream is read-only</translation>
    </message>
    <message>
        <source>StrLenLength应为1或 2</source>
        <translation>StrLenLength must be 1 or 2</translation>
    </message>
    <message>
        <source>无效的数值: &quot;%1&quot;</source>
        <translation>Invalid number: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>工作簿缺少部件 %1: &quot;%2&quot;</source>
        <translation>The workbook lacks the part %1: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>文件不是有效的 .xlsb 工作簿 (没有工作簿部件): &quot;%1&quot;</source>
        <translation>The file is not a valid .xlsb workbook (no workbook part): &quot;%1&quot;</translation>
    </message>
    <message>
        <source>工作表 &quot;%1&quot; 的关系 %2 在工作簿的关系部件中不存在，无法找到它的部件: &quot;%3&quot;</source>
        <translation>The relationship %2 of the sheet &quot;%1&quot; is not in the workbook&apos;s relationships part; its part cannot be found: &quot;%3&quot;</translation>
    </message>
    <message>
        <source>部件 %1 的记录 %2 只有 %3 字节，读不到第 %4 字节起的 %5 字节 (文件已损坏)</source>
        <translation>Record %2 of the part %1 has only %3 bytes; the %5 bytes from byte %4 cannot be read (the file is damaged)</translation>
    </message>
    <message>
        <source>部件 %1 在第 %2 字节处的记录头不完整 (文件已损坏)</source>
        <translation>The record header at byte %2 of the part %1 is incomplete (the file is damaged)</translation>
    </message>
    <message>
        <source>部件 %1 在第 %2 字节处的记录 %3 长 %4 字节，超出部件末尾 (文件已损坏)</source>
        <translation>Record %3 at byte %2 of the part %1 is %4 bytes long, past the end of the part (the file is damaged)</translation>
    </message>
    <message>
        <source>工作表 &quot;%1&quot; 的%2超出范围 (最多 1048576 行, 16384 列)</source>
        <translation>In the sheet &quot;%1&quot;, %2 is beyond the limits (at most 1048576 rows, 16384 columns)</translation>
    </message>
    <message>
        <source>第 %1 行</source>
        <translation>row %1</translation>
    </message>
    <message>
        <source>第 %1 行的第 %2 列</source>
        <translation>column %2 of row %1</translation>
    </message>
    <message>
        <source>工作表 &quot;%1&quot; 的单元格 %2 引用第 %3 个共享字符串 (从 0 起)，%4</source>
        <translation>The cell %2 of the sheet &quot;%1&quot; refers to shared string number %3 (counting from 0), %4</translation>
    </message>
    <message>
        <source>但工作簿没有共享字符串</source>
        <translation>but the workbook has no shared strings</translation>
    </message>
    <message>
        <source>但共享字符串表只有 %1 个</source>
        <translation>but the shared string table has only %1</translation>
    </message>
    <message>
        <source>.xls 文件最多有 65536 种单元格格式</source>
        <translation>An .xls file holds at most 65536 cell formats</translation>
    </message>
    <message>
        <source>工作簿解压后的数据远大于文件本身 (超过 %1 MB)，文件可能是恶意构造的: &quot;%2&quot;</source>
        <translation>The workbook unpacks to far more data than the file itself (over %1 MB); the file may have been made to do harm: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>工作簿部件 %1 已损坏，无法解压: &quot;%2&quot;</source>
        <translation>The workbook part %1 is damaged and cannot be unpacked: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>无法打开文件: &quot;%1&quot;</source>
        <translation>Cannot open the file: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>文件不是有效的 .xlsx 工作簿 (压缩包无法读取): &quot;%1&quot;</source>
        <translation>The file is not a valid .xlsx workbook (the zip archive cannot be read): &quot;%1&quot;</translation>
    </message>
    <message>
        <source>工作簿部件 %1 的编码 %2 无法读取</source>
        <translation>The encoding %2 of the workbook part %1 cannot be read</translation>
    </message>
    <message>
        <source>文件是 OpenDocument 电子表格 (.ods)，不是 .xlsx 工作簿；请先用 LibreOffice Calc 或 Excel 打开它，另存为 .xlsx 后再打开: &quot;%1&quot;</source>
        <translation>The file is an OpenDocument spreadsheet (.ods), not an .xlsx workbook; open it in LibreOffice Calc or Excel first, save it as .xlsx, then open that: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>文件不是有效的 .xlsx 工作簿 (没有工作簿部件): &quot;%1&quot;</source>
        <translation>The file is not a valid .xlsx workbook (no workbook part): &quot;%1&quot;</translation>
    </message>
    <message>
        <source>文件不是有效的 .xlsx 工作簿 (缺少 %1): &quot;%2&quot;</source>
        <translation>The file is not a valid .xlsx workbook (%1 is missing): &quot;%2&quot;</translation>
    </message>
    <message>
        <source>样式</source>
        <translation>styles</translation>
    </message>
    <message>
        <source>主题</source>
        <translation>theme</translation>
    </message>
    <message>
        <source>共享字符串</source>
        <translation>shared strings</translation>
    </message>
    <message>
        <source>工作簿缺少%1部件 %2 (工作簿的关系指向它，压缩包中没有): &quot;%3&quot;</source>
        <translation>The workbook lacks its %1 part %2 (the workbook&apos;s relationships point to it, the zip archive does not hold it): &quot;%3&quot;</translation>
    </message>
    <message>
        <source>工作表 &quot;%1&quot; 无法打开: 工作簿的关系中没有它的关系 %2 所指的部件: &quot;%3&quot;</source>
        <translation>The sheet &quot;%1&quot; cannot be opened: the workbook&apos;s relationships have no part for its relationship %2: &quot;%3&quot;</translation>
    </message>
    <message>
        <source>(没有 r:id)</source>
        <translation>(no r:id)</translation>
    </message>
    <message>
        <source>工作簿缺少工作表部件 %1: &quot;%2&quot;</source>
        <translation>The workbook lacks the sheet part %1: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>工作表 &quot;%1&quot; 的单元格 %2 的共享字符串编号无效</source>
        <translation>The shared string number of the cell %2 of the sheet &quot;%1&quot; is not valid</translation>
    </message>
    <message>
        <source>但工作簿没有共享字符串 (缺少共享字符串部件，或它是空的)</source>
        <translation>but the workbook has no shared strings (the shared strings part is missing or empty)</translation>
    </message>
    <message>
        <source>第 ? 行</source>
        <translation>row ?</translation>
    </message>
    <message>
        <source>第 %1 行的第 16385 列</source>
        <translation>column 16385 of row %1</translation>
    </message>
    <message>
        <source>单元格 %1 </source>
        <translation>cell %1 </translation>
    </message>
    <message>
        <source>表格有 %1 行、%2 列，.xlsx 文件最多 1048576 行、16384 列</source>
        <translation>The sheet has %1 rows and %2 columns; an .xlsx file holds at most 1048576 rows and 16384 columns</translation>
    </message>
    <message>
        <source>工作簿部件 %1 的 XML 无效 (第 %2 行: %3)</source>
        <translation>The XML of the workbook part %1 is not valid (line %2: %3)</translation>
    </message>
    <message>
        <source>工作簿部件 %1 含有文档类型或实体声明，拒绝读取</source>
        <translation>The workbook part %1 holds a document type or entity declaration and was not read</translation>
    </message>
    <message>
        <source>文件已不存在：%1
已从最近打开的文件中移除。</source>
        <translation>The file no longer exists: %1
It was removed from the recent files.</translation>
    </message>
    <message>
        <source>文件1的数据到第 %1 行，设置只比较到第 %2 行。</source>
        <translation>The data of file 1 go down to row %1, the settings compare only up to row %2.</translation>
    </message>
    <message>
        <source>文件2的数据到第 %1 行，设置只比较到第 %2 行。</source>
        <translation>The data of file 2 go down to row %1, the settings compare only up to row %2.</translation>
    </message>
    <message>
        <source>原文件为 %1 编码、%2分隔。
按原文件的格式保存，还是存为 UTF-8 (带 BOM)、%3分隔？</source>
        <translation>The original file is %1 encoded, separated by %2.
Save in the original file&apos;s format, or as UTF-8 (with BOM) separated by %3?</translation>
    </message>
    <message>
        <source>逗号</source>
        <translation>commas</translation>
    </message>
    <message>
        <source>分号</source>
        <translation>semicolons</translation>
    </message>
    <message>
        <source>制表符</source>
        <translation>tabs</translation>
    </message>
    <message>
        <source>竖线</source>
        <translation>vertical bars</translation>
    </message>
    <message>
        <source>“%1”不是区域比较的处理方式</source>
        <translation>&quot;%1&quot; is not an action of a region compare</translation>
    </message>
    <message>
        <source>“%1”不是比较列的处理方式</source>
        <translation>&quot;%1&quot; is not an action of compared columns</translation>
    </message>
    <message>
        <source>关键列应为一列或两列</source>
        <translation>The key is one column or two</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message numerus="yes">
        <source>%1只比较了 %n 行</source>
        <translation>
            <numerusform>%1 compared only %n row</numerusform>
            <numerusform>%1 compared only %n rows</numerusform>
        </translation>
    </message>
    <message>
        <source>文件1 %1，文件2 %2</source>
        <translation>file 1 %1, file 2 %2</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message numerus="yes">
        <source>%n 处</source>
        <translation>
            <numerusform>%n difference</numerusform>
            <numerusform>%n differences</numerusform>
        </translation>
    </message>
    <message>
        <source>文件1的Sheet编号</source>
        <translation>file 1 sheet number</translation>
    </message>
    <message>
        <source>文件2的Sheet编号</source>
        <translation>file 2 sheet number</translation>
    </message>
    <message>
        <source>文件1的工作表“%1”已有对应的工作表</source>
        <translation>The sheet &quot;%1&quot; of file 1 already has a partner sheet</translation>
    </message>
    <message>
        <source>文件2的工作表“%1”已有对应的工作表</source>
        <translation>The sheet &quot;%1&quot; of file 2 already has a partner sheet</translation>
    </message>
    <message>
        <source>配置信息%1[%2]的ID不是有效的编号，未列入配置菜单！</source>
        <translation>The ID of the configuration %1[%2] is not a valid number; it was left out of the configuration menu!</translation>
    </message>
    <message>
        <source>%1、%2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>关键列 文件1 %1 = 文件2 %2：%3，%4，%5</source>
        <translation>Key column file 1 %1 = file 2 %2: %3, %4, %5</translation>
    </message>
    <message numerus="yes">
        <source>匹配 %n 行</source>
        <translation>
            <numerusform>%n row matched</numerusform>
            <numerusform>%n rows matched</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>相同单元格 %n</source>
        <translation>
            <numerusform>%n equal cell</numerusform>
            <numerusform>%n equal cells</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>无对应 %n 行</source>
        <translation>
            <numerusform>%n row unmatched</numerusform>
            <numerusform>%n rows unmatched</numerusform>
        </translation>
    </message>
    <message>
        <source>关键列不参与配对：</source>
        <translation>Key columns are not paired:</translation>
    </message>
    <message>
        <source>文件1：%1</source>
        <translation>file 1: %1</translation>
    </message>
    <message>
        <source>文件2：%1</source>
        <translation>file 2: %1</translation>
    </message>
    <message>
        <source>与对方关键列同名而未配对：</source>
        <translation>Not paired because the other file has a key column of the same name:</translation>
    </message>
    <message>
        <source>以下标题没有唯一对应的标题，未配对：</source>
        <translation>These titles have no single matching title and were not paired:</translation>
    </message>
    <message numerus="yes">
        <source>单元格 %1</source>
        <translation>
            <numerusform>cell %1</numerusform>
            <numerusform>cells %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>单元格 %1 等 %n 个单元格</source>
        <translation>
            <numerusform>%n cell (%1, …)</numerusform>
            <numerusform>%n cells (%1, …)</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 的公式无法存入 .xls 文件，已存为其值</source>
        <translation>Saved as values, as an .xls file cannot hold their formulas: %1</translation>
    </message>
    <message>
        <source>%1 的公式无法存入 .xlsx 文件，已存为其值</source>
        <translation>Saved as values, as an .xlsx file cannot hold their formulas: %1</translation>
    </message>
    <message>
        <source>已略去超出 .xls 文件范围 (65536 行、256 列) 的空行和空列</source>
        <translation>Empty rows and columns beyond what an .xls sheet holds (65536 rows, 256 columns) were left out</translation>
    </message>
    <message>
        <source>%1；%2</source>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>未比较</source>
        <translation>not compared</translation>
    </message>
    <message>
        <source>只在文件1中：%1</source>
        <translation>only in file 1: %1</translation>
    </message>
    <message>
        <source>只在文件2中：%1</source>
        <translation>only in file 2: %1</translation>
    </message>
    <message>
        <source>文件1中不可比较：%1</source>
        <translation>not comparable in file 1: %1</translation>
    </message>
    <message>
        <source>文件2中不可比较：%1</source>
        <translation>not comparable in file 2: %1</translation>
    </message>
</context>
<context>
    <name>pelsora::TCompareOptionsUi</name>
    <message>
        <source>比较选项</source>
        <translation>Compare Options</translation>
    </message>
    <message>
        <source>设置什么算作相同：全角半角、大小写、空白、数值容差、公式</source>
        <translation>Set what counts as the same: full and half width, case, spaces, number tolerances, formulas</translation>
    </message>
    <message>
        <source>文本</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>忽略全角半角</source>
        <translation>Ignore full/half width</translation>
    </message>
    <message>
        <source>忽略大小写</source>
        <translation>Ignore case</translation>
    </message>
    <message>
        <source>忽略首尾空白</source>
        <translation>Ignore leading and trailing spaces</translation>
    </message>
    <message>
        <source>忽略所有空白</source>
        <translation>Ignore all spaces</translation>
    </message>
    <message>
        <source>数值（不用于关键列）</source>
        <translation>Numbers (not for key columns)</translation>
    </message>
    <message>
        <source>按数值比较</source>
        <translation>Compare by value</translation>
    </message>
    <message>
        <source>绝对容差</source>
        <translation>Absolute tolerance</translation>
    </message>
    <message>
        <source>相对容差</source>
        <translation>Relative tolerance</translation>
    </message>
    <message>
        <source>各比较行的容差（留空则用上面的设置）</source>
        <translation>Tolerances per comparison row (empty: the settings above)</translation>
    </message>
    <message>
        <source>行</source>
        <translation>Row</translation>
    </message>
    <message>
        <source>比较文件字段</source>
        <translation>Compare file field</translation>
    </message>
    <message>
        <source>对照数据字段</source>
        <translation>Reference data field</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>公式</source>
        <translation>Formulas</translation>
    </message>
    <message>
        <source>比较公式</source>
        <translation>Compare formulas</translation>
    </message>
    <message>
        <source>值相同而公式不同的单元格也算差异；复制时连同公式</source>
        <translation>Cells of equal values whose formulas differ are differences too; copies take the formula</translation>
    </message>
    <message>
        <source>公式差异颜色…</source>
        <translation>Formula difference colour…</translation>
    </message>
</context>
<context>
    <name>pelsora::TForm1</name>
    <message>
        <source>比较配置</source>
        <translation>Configurations</translation>
    </message>
    <message>
        <source>保存配置</source>
        <translation>Save Config</translation>
    </message>
    <message>
        <source>打开比较文件</source>
        <translation>Open Files</translation>
    </message>
    <message>
        <source>比较</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>选择、增加或另存比较配置</source>
        <translation>Choose, add or save comparison configurations</translation>
    </message>
    <message>
        <source>把当前配置（文件、Sheet编号和设置表）保存到配置数据库</source>
        <translation>Save the current configuration (files, sheet numbers and settings sheet) to the configuration database</translation>
    </message>
    <message>
        <source>按文件名框重新打开比较文件和对比文件</source>
        <translation>Reopen the compare file and the reference file named in the file name boxes</translation>
    </message>
    <message>
        <source>按设置表比较两个窗格，结果写入窗格（Ctrl+Z 撤销）</source>
        <translation>Compare the two panes as the settings sheet says; the results go into the panes (Ctrl+Z undoes)</translation>
    </message>
    <message>
        <source>配置名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>比较文件名，双击进行选择</source>
        <translation>Compare file name; double-click to choose</translation>
    </message>
    <message>
        <source>对比文件名，双击进行选择</source>
        <translation>Reference file name; double-click to choose</translation>
    </message>
    <message>
        <source>工作表编号，0 是第一个工作表；改变后重新打开该文件</source>
        <translation>Worksheet number, 0 is the first worksheet; changing it reopens the file</translation>
    </message>
    <message>
        <source>工作簿中的工作表；选择后重新打开该文件</source>
        <translation>The worksheets of the workbook; choosing one reopens the file</translation>
    </message>
    <message>
        <source>比较文件</source>
        <translation>Compare file</translation>
    </message>
    <message>
        <source>Sheet编号</source>
        <translation>Sheet number</translation>
    </message>
    <message>
        <source>对比文件</source>
        <translation>Reference file</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>设置表菜单：初始化、增加或删除比较行、加载或保存设置文件、标示颜色</source>
        <translation>Settings sheet menu: reset, add or delete comparison rows, load or save settings files, marking colours</translation>
    </message>
    <message>
        <source>设置对应关系，在文件1上和文件2上点击右键菜单进行选择</source>
        <translation>Set up the correspondence with the right-click menus of file 1 and file 2</translation>
    </message>
    <message>
        <source>文件1 比较文件</source>
        <translation>File 1 compare file</translation>
    </message>
    <message>
        <source>对照数据</source>
        <translation>Reference data</translation>
    </message>
    <message>
        <source>文件2 对照数据</source>
        <translation>File 2 reference data</translation>
    </message>
    <message>
        <source>设为比较列</source>
        <translation>Set as Compared Column</translation>
    </message>
    <message>
        <source>选定比较区域</source>
        <translation>Select Comparison Region</translation>
    </message>
    <message>
        <source>设为起始行</source>
        <translation>Set as First Row</translation>
    </message>
    <message>
        <source>设为终止行</source>
        <translation>Set as Last Row</translation>
    </message>
    <message>
        <source>设为关键字段列1</source>
        <translation>Set as Key Column 1</translation>
    </message>
    <message>
        <source>设为关键字段列2</source>
        <translation>Set as Key Column 2</translation>
    </message>
    <message>
        <source>另存文件</source>
        <translation>Save File As</translation>
    </message>
    <message>
        <source>去除有色行</source>
        <translation>Remove Coloured Rows</translation>
    </message>
    <message>
        <source>去除无色行</source>
        <translation>Remove Uncoloured Rows</translation>
    </message>
    <message>
        <source>初始化设置</source>
        <translation>Reset Settings</translation>
    </message>
    <message>
        <source>增加比较行</source>
        <translation>Add Comparison Row</translation>
    </message>
    <message>
        <source>删除比较行</source>
        <translation>Delete Comparison Row</translation>
    </message>
    <message>
        <source>加载设置</source>
        <translation>Load Settings</translation>
    </message>
    <message>
        <source>保存设置</source>
        <translation>Save Settings</translation>
    </message>
    <message>
        <source>设置不同标示颜色</source>
        <translation>Set Difference Colour</translation>
    </message>
    <message>
        <source>设置无对应记录颜色</source>
        <translation>Set Unmatched Row Colour</translation>
    </message>
    <message>
        <source>清除设置内容</source>
        <translation>Clear Settings Contents</translation>
    </message>
    <message>
        <source>行对齐</source>
        <translation>Align Rows</translation>
    </message>
    <message>
        <source>列对齐</source>
        <translation>Align Columns</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>增加比较配置</source>
        <translation>Add Configuration</translation>
    </message>
    <message>
        <source>另存为新配置</source>
        <translation>Save as New Configuration</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>另存整个工作簿</source>
        <translation>Save Whole Workbook As</translation>
    </message>
    <message>
        <source>文件1：“%1”
文件2：“%2”</source>
        <translation>File 1: “%1”
File 2: “%2”</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>（常量）</source>
        <translation>(constant)</translation>
    </message>
    <message>
        <source>文件1公式：%1
文件2公式：%2</source>
        <translation>File 1 formula: %1
File 2 formula: %2</translation>
    </message>
</context>
<context>
    <name>pelsora::TPaneViewUi</name>
    <message>
        <source>最近打开的文件</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>采用对方的值</source>
        <translation>Take Other Value</translation>
    </message>
    <message>
        <source>只显示差异行</source>
        <translation>Show Only Differing Rows</translation>
    </message>
</context>
<context>
    <name>pelsora::TPaneZoom</name>
    <message>
        <source>窗格缩放：Ctrl+滚轮放大或缩小，Ctrl+0 恢复 100%</source>
        <translation>Pane zoom: Ctrl+wheel zooms in or out, Ctrl+0 restores 100%</translation>
    </message>
    <message>
        <source>恢复 100%</source>
        <translation>Restore 100%</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom out</translation>
    </message>
</context>
<context>
    <name>pelsora::TQuickSetupUi</name>
    <message>
        <source>按标题配对</source>
        <translation>Pair by Titles</translation>
    </message>
    <message>
        <source>把两个文件中标题相同的列填入比较行（标题行为起始行的上一行）</source>
        <translation>Fill the comparison rows with the columns of the same title in both files (the title row is the row above the first row)</translation>
    </message>
    <message>
        <source>建议关键列</source>
        <translation>Suggest Key</translation>
    </message>
    <message>
        <source>在两个文件中都不为空且各不相同的列中，找出匹配后相同单元格最多的关键列</source>
        <translation>Among the columns that are filled and unique in both files, find the key column whose matches give the most equal cells</translation>
    </message>
    <message>
        <source>快速比较</source>
        <translation>Quick Compare</translation>
    </message>
    <message>
        <source>打开两个文件，按标题配对并建议关键列，确认后比较</source>
        <translation>Open two files, pair them by titles and suggest a key column, then compare once confirmed</translation>
    </message>
</context>
<context>
    <name>pelsora::TRunResultsUi</name>
    <message>
        <source>下一处差异</source>
        <translation>Next Difference</translation>
    </message>
    <message>
        <source>下一处差异</source>
        <comment>button</comment>
        <translation>Next</translation>
    </message>
    <message>
        <source>上一处差异</source>
        <translation>Previous Difference</translation>
    </message>
    <message>
        <source>上一处差异</source>
        <comment>button</comment>
        <translation>Previous</translation>
    </message>
    <message>
        <source>导出差异报告</source>
        <translation>Export Report</translation>
    </message>
    <message>
        <source>比较摘要</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>比较选项…</source>
        <translation>Compare options…</translation>
    </message>
</context>
<context>
    <name>pelsora::TSettingsLinesUi</name>
    <message>
        <source>标色，并互相追加到对方文件</source>
        <translation>marked, and appended to each other&apos;s file</translation>
    </message>
    <message>
        <source>标色，并追加到文件2</source>
        <translation>marked, and appended to file 2</translation>
    </message>
    <message>
        <source>标色，并追加到文件1</source>
        <translation>marked, and appended to file 1</translation>
    </message>
    <message>
        <source>标色</source>
        <translation>marked</translation>
    </message>
    <message>
        <source>无对应记录的行：</source>
        <translation>Rows without a partner:</translation>
    </message>
    <message>
        <source>列式比较中在对方文件里没有对应的行：标上“无对应记录标示”的颜色，或者再追加到第一个比较行所改的文件（无对应记录标示为白色或黑色时不标示）</source>
        <translation>Rows of a keyed comparison that have no partner in the other file: marked in the no-partner colour, or also appended to the file the first pair row changes (nothing is marked when that colour is white or black)</translation>
    </message>
    <message>
        <source>行对齐</source>
        <translation>Align Rows</translation>
    </message>
    <message>
        <source>列对齐</source>
        <translation>Align Columns</translation>
    </message>
    <message>
        <source>行对齐配对插入或删去的行，列对齐按首行标题配对列</source>
        <translation>Align Rows pairs around inserted or deleted rows; Align Columns pairs columns by the titles in the first row</translation>
    </message>
    <message>
        <source>只标色</source>
        <translation>marked only</translation>
    </message>
    <message>
        <source>不标示</source>
        <translation>not marked</translation>
    </message>
</context>
<context>
    <name>pelsora::TWorkbookUi</name>
    <message>
        <source>比较整个工作簿</source>
        <comment>button</comment>
        <translation>Whole Workbooks</translation>
    </message>
    <message>
        <source>把两个文件中同名的工作表逐对比较，并列出没有对应的工作表</source>
        <translation>Compares the sheets of the same name in the two files pair by pair, and lists sheets without a partner</translation>
    </message>
    <message>
        <source>工作表对及其差异处数；选择一对在两个窗格中显示；在没有对应的工作表上点右键，可与另一文件的工作表配对</source>
        <translation>Sheet pairs and their differences; choose a pair to show it in the two panes; right-click a sheet without a partner to pair it with a sheet of the other file</translation>
    </message>
    <message>
        <source>与文件2的“%1”配对</source>
        <translation>Pair with &quot;%1&quot; of file 2</translation>
    </message>
    <message>
        <source>与文件1的“%1”配对</source>
        <translation>Pair with &quot;%1&quot; of file 1</translation>
    </message>
</context>
</TS>
