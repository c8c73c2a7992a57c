/*
 * Fills column definitions from a string-table entry or a plain text, then changes them by
 * attribute number or by copying groups of members from another column. Attribute numbers up to
 * 100 reach fixed members or nothing, higher ones go to the numbered attribute store. The two Take
 * methods divide a column into how it looks and what it is, so a view can refresh one part without
 * disturbing the other.
 */
#include "document/Colonna.h"

#include "foundation/TestoRisorsa.h"

Colonna::Colonna() = default;

Colonna::Colonna(unsigned language, unsigned resId, int columnId, const TipoDato& type, int width)
    : m_type(type), m_width(width), m_columnId(columnId) {
  const TestoRisorsa entry(resId, language);
  m_name = entry.identifierName;
  m_id = entry.englishIdentifierName;
  m_header1 = entry.text;
  m_description = entry.extra;
  // Reads m_type, so it has to run after the initializer list has set the type.
  SetAlignmentForType();
}

Colonna::Colonna(const CStringWBase& text, int columnId, const TipoDato& type, int width)
    : m_type(type), m_width(width), m_columnId(columnId) {
  m_name = text.ToIdentifier(false);
  m_id = m_name;
  m_header1 = text;
  m_description = text;
  SetAlignmentForType();
}

// Only the constructors call this; a type set later leaves the alignment as it was.
void Colonna::SetAlignmentForType() { m_alignment = m_type.GetType() == TipoDato::kText ? 0 : 1; }

void Colonna::SetName(const CStringWBase& text, bool alsoId) {
  m_name = text.ToIdentifier(false);
  if (alsoId) m_id = m_name;
}

void Colonna::SetId(const CStringWBase& text) { m_id = text.ToIdentifier(false); }

void Colonna::SetAttribute(int number, const CStringWBase& text) {
  // 101 is the first custom key; 100 still enters the switch and is ignored there.
  if (number > kLastFixedAttribute) {
    SetCustomAttribute(number, text);
    return;
  }
  switch (number) {
    case kAttrHeader1: m_header1 = text; break;
    case kAttrHeader2: m_header2 = text; break;
    case kAttrName: m_name = text.ToIdentifier(false); break;
    case kAttrId: m_id = text.ToIdentifier(false); break;
    // Tests whether there is text, not its number, unlike SystemProtected and Locked below.
    case kAttrVisible: m_visible = text.HasText(); break;
    case kAttrWidthPx: m_widthPx = text.ToInt(); break;
    case kAttrWrapText: m_wrapText = text.HasText(); break;
    case kAttrStyle: m_style = text.ToInt(); break;
    case kAttrSystemProtected: m_systemProtected = text.ToInt() != 0; break;
    case kAttrLocked: m_locked = text.ToInt() != 0; break;
    // The limits live inside the data type, so SetTipoDato replaces them.
    case kAttrMinValue: m_type.SetMinValue(text); break;
    case kAttrMaxValue: m_type.SetMaxValue(text); break;
    case kAttrExcludeFromPrint: m_excludeFromPrint = text.HasText(); break;
    case kAttrMinLength: m_type.SetMinLength(text.ToInt()); break;
    case kAttrMaxLength: m_type.SetMaxLength(text.ToInt()); break;
    case kAttrFormat: m_format = text; break;
    default: break;  // 9 and 18 to 100 carry nothing
  }
}

CStringW Colonna::GetCustomAttribute(int key) const {
  if (key <= kLastFixedAttribute) return CStringW();
  return m_attributes.GetField(key);
}

void Colonna::SetCustomAttribute(int key, const CStringWBase& text) {
  if (key <= kLastFixedAttribute) return;
  m_attributes.SetField(key, text);
}

void Colonna::TakePresentationFrom(const Colonna& other, bool withVisible) {
  m_header1 = other.m_header1;
  m_header2 = other.m_header2;
  m_description = other.m_description;
  m_format = other.m_format;
  m_style = other.m_style;
  m_attributes = other.m_attributes;
  m_alignment = other.m_alignment;
  m_widthPx = other.m_widthPx;
  m_percent = other.m_percent;
  m_width = other.m_width;
  m_protected = other.m_protected;
  if (withVisible) m_visible = other.m_visible;
}

// Alignment is not recomputed: a text column that becomes numeric here keeps its alignment.
void Colonna::TakeDefinitionFrom(const Colonna& other) {
  m_name = other.m_name;
  m_id = other.m_id;
  m_type = other.m_type;
}
