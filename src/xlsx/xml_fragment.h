#pragma once
#include <cstddef>

namespace pelsora {

class TXmlHandler;

// Parses a run of XML content (elements and character data, as between the tags of an element) with
// pugixml, in place, and hands its events to handler as TXmlStream would hand those of the same
// content wrapped in an element: local names, the same subtrees left out, attribute values
// normalized, references replaced.
//
// pugixml is several times faster than libxml2's SAX parser, but more lenient: it does not check
// characters, names or references, and takes the content whatever follows an end tag. So this parse
// vouches for a run only where both parsers are known to read it alike: names of ASCII letters,
// digits, '_', '-' and '.' with at most one prefix, no namespace declaration, no repeated local name
// among a tag's attributes, references to the five predefined entities and to characters XML allows,
// text and values of well-formed UTF-8 of such characters, no comment, CDATA section, processing
// instruction or document type, no NUL byte, less than 64 levels deep, attribute values below
// 1 MB. Anything else returns false, maybe after some events were handed on: the caller then
// discards them and lets TXmlStream parse the run, whose verdict stands.
//
// bytes[size] must be a NUL that belongs to the buffer: pugixml takes the last byte of the buffer
// for its end mark, which loses the last character of text that ends a run.
bool ParseXmlFragmentInPlace(char* bytes, size_t size, TXmlHandler& handler);

// The same for the plain content that most fragments are (rows and cells as writers put them), read
// straight from the bytes without building pugixml's tree first, which takes as long as the rest of the
// import. Taken are unprefixed elements other than extLst, attributes quoted and spaced as XML demands,
// text without CR, attribute values without CR, TAB or LF (which both parsers would turn into spaces),
// and end tags that match their start tags; beyond that it vouches as ParseXmlFragmentInPlace does,
// and returns false for anything else, for that one to try.
// The bytes are changed either way: a fragment it refuses is given to the other from a fresh copy.
bool ScanXmlFragmentInPlace(char* bytes, size_t size, TXmlHandler& handler);

}  // namespace pelsora
