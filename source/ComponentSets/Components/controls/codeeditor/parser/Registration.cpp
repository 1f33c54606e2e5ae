// Makes the tokenizers findable and creatable by their class names.

#include "Platform/rtl/Rtti.h"
#include "controls/codeeditor/uQzCodeJSParser.h"
#include "controls/codeeditor/uQzCodePascalParser.h"
#include "controls/codeeditor/uQzCodeSqlParser.h"
#include "controls/codeeditor/uQzCodeVBParser.h"
#include "controls/codeeditor/uQzCodeXmlParser.h"

namespace qz {

// The base class gets a description, which makes its line state reachable by property name, but no
// startup function below registers it.
QZ_DESCRIBE_CLASS(TQzLangParser) {
  using P = TQzLangParser;
  // LineNr is given a getter only, so it can be read but not set by name.
  t.Name("uQzCodeParser.TQzLangParser")
      .Property<&P::GetLineNr>("LineNr")
      .Property<&P::GetInRemark, &P::SetInRemark>("InRemark")
      .Property<&P::GetRemarkEnd, &P::SetRemarkEnd>("RemarkEnd")
      .Property<&P::GetEndLines, &P::SetEndLines>("EndLines")
      .Property<&P::GetLineKind, &P::SetLineKind>("LineKind");
}

// Described apart from TqzCodePasParser, which is the Pascal class that gets registered.
QZ_DESCRIBE_CLASS(TQzCodePascalParser) {
  using P = TQzCodePascalParser;
  t.Name("uQzCodePascalParser.TQzCodePascalParser")
      .Property<&P::GetIDEVersion, &P::SetIDEVersion>("IDEVersion")
      .Property<&P::GetSoapCommentLineStart, &P::SetSoapCommentLineStart>("SoapCommentLineStart")
      .Property<&P::GetSoapCommentPosStart, &P::SetSoapCommentPosStart>("SoapCommentPosStart")
      .Property<&P::GetSoapCommentLineEnd, &P::SetSoapCommentLineEnd>("SoapCommentLineEnd")
      .Property<&P::GetSoapCommentPosEnd, &P::SetSoapCommentPosEnd>("SoapCommentPosEnd")
      .Property<&P::GetSoapComment, &P::SetSoapComment>("SoapComment");
}

// This description and the four after it give a class name and nothing more. The name is the unit,
// a period and the class; the small q in TqzCodePasParser belongs to it.
QZ_DESCRIBE_CLASS(TqzCodePasParser) { t.Name("uQzCodePascalParser.TqzCodePasParser"); }
QZ_DESCRIBE_CLASS(TQzCodeVBParser) { t.Name("uQzCodeVBParser.TQzCodeVBParser"); }
QZ_DESCRIBE_CLASS(TQzCodeJSParser) { t.Name("uQzCodeJSParser.TQzCodeJSParser"); }
QZ_DESCRIBE_CLASS(TQzCodeXMLParser) { t.Name("uQzCodeXmlParser.TQzCodeXMLParser"); }
QZ_DESCRIBE_CLASS(TQzCodeSqlParser) { t.Name("uQzCodeSqlParser.TQzCodeSqlParser"); }

namespace startup {

// Each of these registers a single tokenizer class, so a new language needs a function of its own
// here besides its description above.
void uQzCodePascalParser() { RegisterType(TypeOf<TqzCodePasParser>()); }
void uQzCodeVBParser() { RegisterType(TypeOf<TQzCodeVBParser>()); }
void uQzCodeJSParser() { RegisterType(TypeOf<TQzCodeJSParser>()); }
void uQzCodeXmlParser() { RegisterType(TypeOf<TQzCodeXMLParser>()); }
void uQzCodeSqlParser() { RegisterType(TypeOf<TQzCodeSqlParser>()); }

}  // namespace startup
}  // namespace qz
