/*
 * Writes tables into one XML document with the root element AC2. BeginDocument opens the root and
 * adds the optional properties and styles, ConvertTable adds one Table element per call, and
 * EndDocument closes the root, so they have to be called in that order. For a table the columns
 * are chosen first, then row identifiers are assigned for the time of writing if a column shows
 * them, and WriteTableBlock writes the description, fields, views and rows. The row range travels
 * in m_options: ConvertTable may set it and WriteRowList reads it.
 */
#include "importexport/ConvToXml.h"

#include <algorithm>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ComputedColumns.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "foundation/ContCampo.h"
#include "foundation/LocaleInfo.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/Progress.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TextStyleFlags.h"
#include "shell/StringIds.h"

namespace {

using namespace exportattr;

// The text a section heading row holds in its field 3.
constexpr std::u16string_view kSectionHeader = u"SECTION_HEADER";
constexpr int kSectionHeaderField = 3;

// Empty text passes too; AppendIsoValue therefore checks the length before it asks.
bool IsDigits(std::u16string_view text) {
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// Characters that may start an XML 1.0 name (the colon left out).
bool IsNameStart(char32_t c) {
  // The gaps between the ranges matter: 0xD7 and 0xF7 are the multiplication and division signs,
  // and 0xD800 to 0xDFFF are surrogates, so a surrogate left without its partner is no name
  // character.
  return (c >= U'A' && c <= U'Z') || c == U'_' || (c >= U'a' && c <= U'z') ||
         (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
         (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) ||
         (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

// Digits, hyphen and period are allowed here but not in IsNameStart, which is why ValidElementName
// tests the first character separately.
bool IsNameChar(char32_t c) {
  return IsNameStart(c) || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// A stored date ("yyyymmdd") as "yyyy-mm-dd"; anything else as stored.
CStringW IsoDate(const CStringWBase& stored) {
  CStringW text(stored);
  TipoDato(TipoDato::kDate).FormatIso(text);
  return text;
}

// These words are content of the exported file, not display text, so they do not follow the user's
// language. A type outside the list is written as the word Error and the export goes on.
const char16_t* DataTypeName(int type) {
  switch (type) {
    case TipoDato::kText: return u"String";
    case TipoDato::kNumber: return u"Number";
    case TipoDato::kAmount: return u"Amount";
    case TipoDato::kDate: return u"Date";
    case TipoDato::kTime: return u"Time";
    case TipoDato::kCheckBox: return u"Bool";
    default: return u"Error";
  }
}

// The element of a flag: "1" when set, nothing when cleared.
void AppendFlag(ExportText& out, std::string_view name, bool flag) {
  // The closing false is what leaves the element out when the number is 0.
  ConvertTabellaTo::AppendElementInt(out, name, flag ? 1 : 0, false);
}

}  // namespace

ConvToXml::ConvToXml(const ConvertTo_Parametri& options) : ConvertTabellaTo(options) {}

ConvToXml::~ConvToXml() = default;

CStringW ConvToXml::MakeElementName(const CStringWBase& text) const { return CStringW(text); }

// A valid name comes back unchanged. Otherwise each character not allowed becomes an underscore,
// and one more is put in front when the first character cannot start a name: "2024 Q1" becomes
// "_2024_Q1", and an empty name becomes "_".
std::u16string ConvToXml::ValidElementName(std::u16string_view name) {
  // Decode to code points first: a pair of surrogates is one character.
  std::u32string points;
  points.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    char32_t c = name[i];
    // The length is tested before the next unit is read, so a high surrogate at the very end is
    // kept as a single point and later replaced by an underscore.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 &&
        name[i + 1] <= 0xDFFF) {
      // 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600; the extra step of i passes over
      // the second half.
      c = 0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00);
      ++i;
    }
    points.push_back(c);
  }
  bool valid = !points.empty() && IsNameStart(points[0]);
  for (size_t i = 1; valid && i < points.size(); ++i) valid = IsNameChar(points[i]);
  if (valid) return std::u16string(name);

  std::u16string result;
  // The underscore is added before the first character instead of taking its place, so a leading
  // digit is not lost.
  if (points.empty() || !IsNameStart(points[0])) result += u'_';
  for (char32_t c : points) {
    if (!IsNameChar(c)) {
      result += u'_';
    } else if (c >= 0x10000) {
      // The reverse of the decoding above: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D
      // give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
      result += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      result += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      result += static_cast<char16_t>(c);
    }
  }
  return result;
}

// A style without a text of its own is named Default, so that the ID attribute in the style list
// is not left empty.
CStringW ConvToXml::StyleName(int32_t style) {
  const CStringW name = TextStyleToText(style);
  return name.IsEmpty() ? CStringW(u"Default") : name;
}

// Five sizes times four kinds make 20 codes, or 19 without the plain default. The kinds run plain,
// bold, italic, bold italic: kind 3 satisfies both conditions below.
std::vector<int32_t> ConvToXml::StyleListCodes(bool withPlainDefault) {
  std::vector<int32_t> codes;
  for (int size : {0, 80, 100, 120, 140}) {
    for (int kind = 0; kind < 4; ++kind) {
      const bool bold = kind == 1 || kind == 3;
      const bool italic = kind >= 2;
      if (!withPlainDefault && size == 0 && kind == 0) continue;
      codes.push_back(MakeTextStyle(size, bold, italic));
    }
  }
  return codes;
}

// The usual stored forms are cut into pieces directly, which spares a temporary string for each
// cell. The pieces are known to be digits and need no escaping; the two other paths may hold
// markup characters and go through AppendEscaped.
void ConvToXml::AppendIsoValue(ExportText& out, int type, std::u16string_view value) {
  if (type == TipoDato::kDate && value.size() == 8 && IsDigits(value)) {
    out.AppendText(value.substr(0, 4));
    out.AppendRaw('-');
    out.AppendText(value.substr(4, 2));
    out.AppendRaw('-');
    out.AppendText(value.substr(6, 2));
    return;
  }
  if (type == TipoDato::kTime && value.size() == 9 && IsDigits(value)) {
    out.AppendText(value.substr(0, 2));
    out.AppendRaw(':');
    out.AppendText(value.substr(2, 2));
    out.AppendRaw(':');
    out.AppendText(value.substr(4, 2));
    out.AppendRaw('.');
    out.AppendText(value.substr(6, 3));
    return;
  }
  if (type == TipoDato::kDate || type == TipoDato::kTime) {
    // Another stored form: as the data type formats it, or as stored.
    CStringW text(value.empty() ? u"" : std::u16string(value).c_str());
    TipoDato(type).FormatIso(text);
    out.AppendEscaped(text.View());
    return;
  }
  out.AppendEscaped(value);
}

// Keeps the identifiers the rows already hold, then has new ones assigned from the prefix; the
// destructor puts the old ones back. They are kept by row position, so rows must not be added,
// removed or reordered while this object lives. When not needed, m_table stays null and the table
// is left alone.
ConvToXml::RowNames::RowNames(BDTabDati* table, const CStringWBase& prefix, bool needed)
    : m_table(needed ? table : nullptr) {
  if (m_table == nullptr) return;
  RigaList& rows = table->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const std::u16string_view value = rows.GetAt(i)->GetFieldView(BDTabDati::kRowIdentifierField);
    // The text is copied, not kept as a view, because the field it lies in is about to change.
    // Rows with an empty field are not noted: removing the identifiers is enough for them.
    if (!value.empty()) m_kept.emplace_back(i, CStringW(std::u16string(value).c_str()));
  }
  // Has to follow the loop, which would otherwise keep the new identifiers as the old ones.
  table->AssignRowIdentifiers(prefix);
}

ConvToXml::RowNames::~RowNames() {
  if (m_table == nullptr) return;
  // Removing comes before restoring; the other way round the restored values would be removed as
  // well.
  m_table->RemoveRowIdentifiers();
  RigaList& rows = m_table->GetRows();
  for (const auto& [position, value] : m_kept) {
    Riga* row = rows.GetAt(position);
    if (row != nullptr) row->SetField(BDTabDati::kRowIdentifierField, value);
  }
}

// Joins name, period and unit with the fill character, leaving out a part without text together
// with its fill character: Accounts with period 2024 and no unit is Accounts, one fill character,
// 2024. ConvertTable uses the result as the prefix of the row identifiers.
CStringW ConvToXml::MakeTableName(const BDTabDati* table, bool useXmlNames) const {
  if (table == nullptr) return CStringW();
  CStringW name = useXmlNames ? table->GetXmlName() : table->GetName();
  const CStringW fill(std::u16string(1, IdentifierFillChar()).c_str());
  const CStringW period = table->GetProperty(kPropPeriod);
  if (period.HasText()) {
    name.Append(fill);
    name.Append(period);
  }
  const CStringW unit = table->GetProperty(kPropUnit);
  if (unit.HasText()) {
    name.Append(fill);
    name.Append(unit);
  }
  return MakeElementName(name);
}

// The first case that applies decides: a block, then the columns of the view asked for, then all
// columns of the table. A block therefore wins over the option for visible columns, and viewId has
// no effect in the last case.
ColonnaList ConvToXml::GetColumns(const BDTabDati* table, int viewId) const {
  ColonnaList columns;
  if (table == nullptr) return columns;
  if (HasBlock()) return BlockColumns(table, viewId);
  if (m_options.soloColonneVisibili) {
    table->GetViews().GetView(viewId, columns);
    return columns;
  }
  columns = table->GetColumns();
  ColonnaList current;
  table->GetViews().GetView(0, current);
  // The full column list takes its headers from view 0, so that an export of all columns shows the
  // headers of that view.
  columns.TakeHeadersFrom(current);
  return columns;
}

bool ConvToXml::BeginDocument(ExportText& out, QulCartella* file) {
  out.AppendRaw("<?xml version=\"1.0\"?>\r\n");
  if (m_options.csFileNameStyleSheet.HasText()) {
    // From the output's folder to the sheet chosen relative to the file;
    // the reference is escaped.
    out.AppendRaw("<?xml-stylesheet type=\"text/xsl\" href=\"");
    out.AppendEscaped(StyleSheetHref(file).View());
    out.AppendRaw("\"?>\r\n");
  }
  out.AppendRaw("<AC2 version=\"1.0\">\r\n");
  // Data only: the root is already open, so tables can follow, but neither properties nor styles
  // are written even if their options are on.
  if (m_options.esportaComeDati) return true;
  if (m_options.includiProprieta) {
    out.AppendRaw("<DocumentProperties>");
    AppendElement(out, "Version", GetCurrentVersionText().View(), true);
    // Without a file the creation version is empty text; the export does not fail for it.
    const CStringW created = file != nullptr ? file->GetCreationVersion() : CStringW();
    AppendElement(out, "VersionCreated", created.View(), true);
    out.AppendCrLf();
    out.AppendRaw("</DocumentProperties>\r\n");
  }
  if (m_options.includiStyleList) {
    AppendOpenTag(out, "Styles");
    for (int32_t style : StyleListCodes(true)) {
      out.AppendRaw("<Style ");
      AppendAttribute(out, "ID", StyleName(style).View());
      out.AppendRaw(">\r\n");
      AppendElementInt(out, "Size", TextStylePointSize(style), true);
      AppendFlag(out, "Bold", IsTextStyleBold(style));
      AppendFlag(out, "Italic", IsTextStyleItalic(style));
      AppendCloseTag(out, "Style");
    }
    AppendCloseTag(out, "Styles");
  }
  return true;
}

// Closes the root BeginDocument opened, so no table can be added after it.
bool ConvToXml::EndDocument(ExportText& out) {
  out.AppendRaw("</AC2>");
  return true;
}

bool ConvToXml::ConvertTable(ExportText& out, BDTabDati* table, int viewId) {
  // A null table adds nothing and counts as success, so it does not make the export fail;
  // ConvToTxt answers false here.
  if (table == nullptr) return true;
  ReserveForTable(out, table);
  // The options outlive the call, so without a chosen range both ends are set anew for each table;
  // otherwise a table of 50 rows after one of 10 would stop at position 9. An empty table gives 0
  // to -1, which writes no rows.
  if (!m_options.conIntervalloRighe) {
    m_options.nrPrimaRiga = 0;
    m_options.nrUltimaRiga = table->GetRowCount() - 1;
  }
  const ColonnaList columns = GetColumns(table, viewId);
  // A named object, because it has to live until the rows are written: a temporary would restore
  // the old identifiers at the end of this statement. They are assigned only when the exported
  // columns include the identifier field.
  const RowNames names(table, MakeTableName(table, m_options.usaNomiXML),
                       columns.HasColumn(BDTabDati::kRowIdentifierField));
  WriteTableBlock(out, table, columns);
  return true;
}

void ConvToXml::WriteTableBlock(ExportText& out, BDTabDati* table, const ColonnaList& columns) {
  out.AppendRaw("<Table");
  AppendAttribute(out, "ID", table->GetXmlName().View());
  const CStringW unit = table->GetProperty(kPropUnit);
  if (unit.HasText()) AppendAttribute(out, "Unit", unit.View());
  const CStringW period = table->GetProperty(kPropPeriod);
  if (period.HasText()) AppendAttribute(out, "Period", period.View());
  out.AppendRaw(">\r\n");
  // Data only keeps the Table element with its attributes and goes straight to the rows.
  if (!m_options.esportaComeDati) {
    AppendElement(out, "Name", table->GetName().View(), true);
    CStringW id;
    id.SetInt(table->GetId(), false);
    AppendElement(out, "IDNumber", id.View(), true);
    AppendElement(out, "Header", table->GetTitle().View(), false);
    AppendElement(out, "Description", table->GetLongTitle().View(), false);
    AppendElement(out, "PeriodBegin", IsoDate(table->GetProperty(kPropPeriodBegin)).View(), false);
    AppendElement(out, "PeriodEnd", IsoDate(table->GetProperty(kPropPeriodEnd)).View(), false);
    AppendElement(out, "PeriodTxt", table->GetProperty(kPropPeriodText).View(), false);
    AppendElement(out, "PeriodFreq", table->GetProperty(kPropPeriodFreq).View(), false);
    // The views depend on this test too: with fewer than two exported columns the view list is
    // left out, however many columns the views have.
    if (!m_options.escludiStruttura && columns.GetColumnCount() >= 2) {
      if (m_options.includiFieldList) WriteFieldList(out, columns, true);
      if (m_options.includiViewList) WriteViewList(out, table);
    }
  }
  WriteRowList(out, table, columns);
  AppendCloseTag(out, "Table");
}

// Serves the table's own columns, with data types, and the columns of each view, without them. The
// column count is tested here again because a view may have fewer than two columns even when the
// table has more.
void ConvToXml::WriteFieldList(ExportText& out, const ColonnaList& columns, bool withType) {
  if (columns.GetColumnCount() < 2) return;
  AppendOpenTag(out, "FieldList");
  int sequence = 0;
  for (const Colonna& column : columns.GetColumns()) {
    ++sequence;
    out.AppendRaw("<Field");
    AppendAttribute(out, "ID", column.GetId().View());
    const CStringW period = column.GetCustomAttribute(kAttrPeriod);
    if (period.HasText()) AppendAttribute(out, "Period", period.View());
    out.AppendRaw(">\r\n");
    // Sequence is the place in this list, counted from 1; Number is the column's id. The same
    // column can so have different sequences in two views, while its number ties it to the field
    // with the data type.
    AppendElementInt(out, "Sequence", sequence, true);
    AppendElementInt(out, "Number", column.GetColumnId(), true);
    AppendElement(out, "Name", column.GetName().View(), true);
    if (withType) {
      const TipoDato& type = column.GetTipoDato();
      AppendElement(out, "Datatype", DataTypeName(type.GetType()), true);
      AppendElementInt(out, "MaxLength", type.GetMaxLength(), false);
      AppendElementInt(out, "MinLength", type.GetMinLength(), false);
      AppendElement(out, "MaxValue", type.GetMaxValue().View(), false);
      AppendElement(out, "MinValue", type.GetMinValue().View(), false);
      AppendElementInt(out, "Decimals", type.GetDecimals(), false);
      AppendFlag(out, "System", column.IsSystem());
      AppendFlag(out, "SystemProtected", column.IsSystemProtected());
      AppendFlag(out, "Protected", column.IsProtected());
    }
    AppendElement(out, "Header1", column.GetHeader1().View(), true);
    AppendElement(out, "Header2", column.GetHeader2().View(), false);
    AppendElement(out, "Description", column.GetDescription().View(), true);
    AppendElement(out, "Format", column.GetFormat().View(), false);
    AppendElementInt(out, "Width", column.GetWidth(), false);
    AppendElementInt(out, "WidthPx", column.GetWidthPx(), false);
    // Takes the style text directly, not through StyleName, so a style without a text is not
    // called Default here.
    AppendElement(out, "Style", TextStyleToText(column.GetStyle()).View(), false);
    AppendElementInt(out, "Alignment", column.GetAlignment(), false);
    AppendFlag(out, "Visible", column.IsVisible());
    AppendFlag(out, "ExcludeFromPrint", column.IsExcludeFromPrint());
    AppendFlag(out, "WrapText", column.GetWrapText());
    AppendElement(out, "PeriodBegin", IsoDate(column.GetCustomAttribute(kAttrPeriodBegin)).View(), false);
    AppendElement(out, "PeriodEnd", IsoDate(column.GetCustomAttribute(kAttrPeriodEnd)).View(), false);
    AppendElement(out, "PeriodFreq", column.GetCustomAttribute(kAttrPeriodFreq).View(), false);
    AppendCloseTag(out, "Field");
  }
  AppendCloseTag(out, "FieldList");
}

// Lists every view, shown or hidden, and tells which it is in the Visible element. Sequence
// follows the order in the list from 1, while Number is the view's id.
void ConvToXml::WriteViewList(ExportText& out, const BDTabDati* table) {
  const TipoVisteList& views = table->GetViews();
  AppendOpenTag(out, "ViewList");
  for (int i = 0; i < views.GetViewCount(); ++i) {
    const ColonnaList* view = views.GetViewAt(i);
    out.AppendRaw("<View");
    AppendAttribute(out, "ID", view->GetXmlName().View());
    out.AppendRaw(">");
    AppendElementInt(out, "Sequence", i + 1, true);
    AppendElement(out, "Name", view->GetName().View(), true);
    AppendElementInt(out, "Number", view->GetViewId(), true);
    AppendElementInt(out, "Visible", view->IsShown() ? 1 : 0, true);
    AppendElementInt(out, "System", view->IsBuiltIn() ? 1 : 0, true);
    out.AppendCrLf();
    WriteFieldList(out, *view, false);
    AppendCloseTag(out, "View");
  }
  AppendCloseTag(out, "ViewList");
}

// Writes the rows of the range in m_options, which ConvertTable has to set before. Whatever
// depends only on the column is prepared ahead of the row loop, so that a cell costs a lookup and
// three appends.
void ConvToXml::WriteRowList(ExportText& out, const BDTabDati* table, const ColonnaList& columns) {
  // The tags of each column's cells, made once.
  struct CellTags {
    int columnId;
    int type;
    std::string open;
    std::string close;
  };
  std::vector<CellTags> tags;
  for (const Colonna& column : columns.GetColumns()) {
    const std::u16string name = ValidElementName(column.GetId().View());
    ExportText open;
    open.AppendRaw('<');
    open.AppendText(name);
    const CStringW period = column.GetCustomAttribute(kAttrPeriod);
    if (period.HasText()) AppendAttribute(open, "Period", period.View());
    open.AppendRaw('>');
    ExportText close;
    close.AppendRaw("</");
    close.AppendText(name);
    close.AppendRaw(">\r\n");
    // The finished tags are kept as UTF-8 bytes, which AppendRaw can take for every cell without
    // validating or escaping the name again.
    tags.push_back({column.GetColumnId(), column.GetType(), open.ToUtf8(), close.ToUtf8()});
  }

  // One walk of each row's values finds the section mark and every cell
  // (a record answers up to 64 keys in one walk).
  std::vector<int> keys{kSectionHeaderField};
  // The section field comes first, so column i of tags has its key and its view at i + 1; the row
  // loop relies on this shift.
  for (const CellTags& cell : tags) keys.push_back(cell.columnId);
  std::vector<int> sorted(keys);
  std::sort(sorted.begin(), sorted.end());
  // One walk takes 63 columns besides the section field. A repeated key, such as a column listed
  // twice or one with id 3, rules it out as well, and each field is then looked up alone. The
  // sorted copy serves only to find repeats, as keys has to keep its order.
  const bool oneWalk = keys.size() <= 64 && std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
  const ContCampo::FieldKeys walk(keys.data(), oneWalk ? static_cast<int>(keys.size()) : 0);
  std::vector<std::u16string_view> views(keys.size());
  // The values of the columns the run computes beside the rows.
  const ComputedColumns* computed = table->GetComputedColumns();
  // One text for each key, giving Apply a place of its own for every value it computes in the row;
  // none are made without computed columns.
  std::vector<CStringW> computedTexts(computed != nullptr ? keys.size() : 0);

  AppendOpenTag(out, "RowList");
  const RigaList& rows = table->GetRows();
  BeginProgress(rows.GetCount(), StringIds::kTextPreparingData);
  // A range end beyond the table is cut to the last row: with 10 rows, 99 becomes 9. Unlike in
  // ConvToTxt, a negative end writes no rows.
  const int32_t last = std::min<int32_t>(m_options.nrUltimaRiga, rows.GetCount() - 1);
  for (int32_t position = std::max(m_options.nrPrimaRiga, 0); position <= last; ++position) {
    const Riga* row = rows.GetAt(position);
    if (row == nullptr) continue;
    GetProgress().Step(1);
    if (oneWalk) {
      // Cleared for each row, so that a field this row does not hold cannot show the value of the
      // row before.
      std::fill(views.begin(), views.end(), std::u16string_view());
      row->values.GetFieldViews(walk, views.data());
    } else {
      for (size_t i = 0; i < keys.size(); ++i) views[i] = row->GetFieldView(keys[i]);
    }
    // Comes after the stored values are read, so that the computed ones take their place in views.
    if (computed != nullptr) computed->Apply(position, keys.data(), keys.size(), views.data(), computedTexts.data());
    out.AppendRaw("<Row");
    // Counts from 1 through the whole table, not through the range: a range starting at position 4
    // begins with ID 5.
    AppendIntAttribute(out, "ID", position + 1);
    out.AppendRaw(">\r\n");
    AppendElementInt(out, "Unique", row->rowId, false);
    if (row->sourceIndex > 0) AppendElementInt(out, "BaseRow", row->sourceIndex, false);
    AppendFlag(out, "NewPage", row->newPage);
    AppendElementInt(out, "Error", row->messageLevel, false);
    if (row->textStyle != 0) AppendElement(out, "Style", TextStyleToText(row->textStyle).View(), false);
    if (views[0] == kSectionHeader) AppendElementInt(out, "SectionHeader", 1, true);
    for (size_t i = 0; i < tags.size(); ++i) {
      const std::u16string_view value = views[i + 1];
      // An empty cell gets no element, so a reader has to go by the tag names and not by the order
      // of the cells.
      if (value.empty()) continue;
      const CellTags& cell = tags[i];
      out.AppendRaw(cell.open);
      AppendIsoValue(out, cell.type, value);
      out.AppendRaw(cell.close);
    }
    AppendCloseTag(out, "Row");
  }
  EndProgress();
  AppendCloseTag(out, "RowList");
}
