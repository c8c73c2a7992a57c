#pragma once
// Colonna: one column definition of a table view.
//
// A column has names (Name in the file's language, Id its XML name, both in
// identifier form), two header lines, a description, a display pattern, a data
// type (TipoDato), widths, flags and free numbered attributes above 100. Its
// column id is the key of its value in every row: 1 to 4095 system columns
// that the file kinds define, 4096 to 8191 user columns.
//
// A plain value: copying copies every member. Nothing throws.

#include "document/TipoDato.h"
#include "foundation/ContCampo.h"
#include "foundation/CStringW.h"

class Colonna {
 public:
  static constexpr int kFirstSystemColumnId = 1;
  static constexpr int kLastSystemColumnId = 4095;
  static constexpr int kFirstUserColumnId = 4096;
  static constexpr int kLastUserColumnId = 8191;
  // Custom attributes have keys above this.
  static constexpr int kLastFixedAttribute = 100;

  // Numbers of SetAttribute.
  enum Attribute : int {
    kAttrHeader1 = 1,
    kAttrHeader2 = 2,
    kAttrName = 3,
    kAttrId = 4,
    kAttrVisible = 5,
    kAttrWidthPx = 6,
    kAttrWrapText = 7,
    kAttrStyle = 8,
    kAttrSystemProtected = 10,
    kAttrLocked = 11,
    kAttrMinValue = 12,
    kAttrMaxValue = 13,
    kAttrExcludeFromPrint = 14,
    kAttrMinLength = 15,
    kAttrMaxLength = 16,
    kAttrFormat = 17,
  };

  // All texts empty, data type text, Visible true, other flags false, 0.
  Colonna();
  // From a string-table entry "name;text;extra" in the language: Name is the
  // identifier name in the language, Id the English identifier name, Header1
  // the text and Description the extra text. Alignment 1 unless text type.
  Colonna(unsigned language, unsigned resId, int columnId, const TipoDato& type, int width);
  // From a text: Name and Id its identifier form, Header1 and Description the
  // text. Alignment 1 unless text type.
  Colonna(const CStringWBase& text, int columnId, const TipoDato& type, int width);
  Colonna(const Colonna& other) = default;
  Colonna& operator=(const Colonna& other) = default;
  void Assign(const Colonna& other) { *this = other; }
  // Every member equal.
  bool operator==(const Colonna& other) const = default;

  // --- Names and texts ---
  const CStringW& GetName() const { return m_name; }
  // Name becomes the identifier form of the text; with alsoId, Id too.
  void SetName(const CStringWBase& text, bool alsoId = false);
  const CStringW& GetId() const { return m_id; }
  // Id becomes the identifier form of the text.
  void SetId(const CStringWBase& text);
  // Name and Id exactly as given (a stored definition being read back).
  void SetNameAsIs(const CStringWBase& text) { m_name = text; }
  void SetIdAsIs(const CStringWBase& text) { m_id = text; }
  const CStringW& GetHeader1() const { return m_header1; }
  void SetHeader1(const CStringWBase& text) { m_header1 = text; }
  const CStringW& GetHeader2() const { return m_header2; }
  void SetHeader2(const CStringWBase& text) { m_header2 = text; }
  const CStringW& GetDescription() const { return m_description; }
  void SetDescription(const CStringWBase& text) { m_description = text; }
  const CStringW& GetFormat() const { return m_format; }
  void SetFormat(const CStringWBase& text) { m_format = text; }

  // --- Layout ---
  // 0 left, 1 right, 2 centre.
  int GetAlignment() const { return m_alignment; }
  void SetAlignment(int alignment) { m_alignment = alignment; }
  int GetWidthPx() const { return m_widthPx; }
  void SetWidthPx(int width) { m_widthPx = width; }
  int GetWidth() const { return m_width; }
  void SetWidth(int width) { m_width = width; }
  // Share of the view's total width, in whole percent.
  double GetPercent() const { return m_percent; }
  void SetPercent(double percent) { m_percent = percent; }
  // TextStyleFlags of the column.
  int GetStyle() const { return m_style; }
  void SetStyle(int style) { m_style = style; }
  bool GetWrapText() const { return m_wrapText; }
  void SetWrapText(bool wrap) { m_wrapText = wrap; }

  // --- Identity, type and flags ---
  int GetColumnId() const { return m_columnId; }
  void SetColumnId(int columnId) { m_columnId = columnId; }
  bool IsUserColumn() const { return m_columnId >= kFirstUserColumnId && m_columnId <= kLastUserColumnId; }
  const TipoDato& GetTipoDato() const { return m_type; }
  TipoDato& GetTipoDato() { return m_type; }
  void SetTipoDato(const TipoDato& type) { m_type = type; }
  int GetType() const { return m_type.GetType(); }

  bool IsDeleted() const { return m_deleted; }
  void SetDeleted(bool deleted) { m_deleted = deleted; }
  bool IsSystem() const { return m_system; }
  void SetSystem(bool system) { m_system = system; }
  bool IsSystemProtected() const { return m_systemProtected; }
  void SetSystemProtected(bool value) { m_systemProtected = value; }
  // The user's own protection flag (see IsProtected for the combined test).
  bool GetProtected() const { return m_protected; }
  void SetProtected(bool value) { m_protected = value; }
  bool IsLocked() const { return m_locked; }
  void SetLocked(bool value) { m_locked = value; }
  // Protected, SystemProtected or locked.
  bool IsProtected() const { return m_protected || m_systemProtected || m_locked; }
  bool IsVisible() const { return m_visible; }
  void SetVisible(bool visible) { m_visible = visible; }
  bool IsExcludeFromPrint() const { return m_excludeFromPrint; }
  void SetExcludeFromPrint(bool value) { m_excludeFromPrint = value; }

  // --- Attributes ---
  // Sets a member by number (see Attribute); keys above 100 set the custom
  // attribute of that key; any other number is ignored.
  void SetAttribute(int number, const CStringWBase& text);
  // Custom attributes, keys above 100 (other keys: empty / ignored).
  CStringW GetCustomAttribute(int key) const;
  void SetCustomAttribute(int key, const CStringWBase& text);
  const ContCampo& GetAttributes() const { return m_attributes; }
  void SetAttributes(const ContCampo& attributes) { m_attributes = attributes; }

  // Copies Header1, Header2, Description, Format, Style, the attributes,
  // Alignment, WidthPx, percent, Width and Protected (and Visible with the
  // flag). Name, Id, column id and data type stay.
  void TakePresentationFrom(const Colonna& other, bool withVisible);
  // Copies Name, Id and the data type; the presentation stays.
  void TakeDefinitionFrom(const Colonna& other);

 private:
  void SetAlignmentForType();

  CStringW m_name;
  CStringW m_id;
  CStringW m_header1;
  CStringW m_header2;
  CStringW m_description;
  CStringW m_format;
  int m_alignment = 0;
  bool m_deleted = false;
  TipoDato m_type;
  bool m_system = false;
  bool m_systemProtected = false;
  int m_widthPx = 0;
  int m_width = 0;
  int m_columnId = 0;
  bool m_protected = false;
  bool m_locked = false;
  bool m_visible = true;
  bool m_wrapText = false;
  int m_style = 0;
  bool m_excludeFromPrint = false;
  double m_percent = 0;
  ContCampo m_attributes;
};
