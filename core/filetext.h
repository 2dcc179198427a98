// Files as the user edits them: a file's bytes become the editor's text,
// decoded from UTF-8 when every character has a code page 437 byte, with a
// record of the file's form, so that the text can go back out as the file
// had it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/textcode.h"
#include "platform/writeback.h"

enum class LINEENDS : uint8_t { NONE, LF, CRLF, CR, LFCR, MIXED };

// How a file was written, and what reading it met.
struct FILEFORM {
    bool UTF8 = true;  // beyond ASCII: UTF-8 (else the code page 437 bytes)
    // UTF-8 with characters that code page 437 lacks: the text holds the
    // file's bytes as they are (UTF8 is clear), and what comes into it goes
    // in as UTF-8 bytes.
    bool UTF8KEPT = false;
    bool BOM = false;  // began with the UTF-8 byte order mark
    LINEENDS ENDS = LINEENDS::NONE;
    bool FINALEND = true;  // the last line had its line end
    int64_t SIZE = 0;      // bytes of the file
    int64_t BEYOND = 0;    // characters beyond ASCII decoded from UTF-8
    int64_t OUTSIDE = 0;   // UTF-8 characters without a code page 437 byte
    int64_t TABS = 0;
    int64_t NULS = 0;
    int64_t CONTROLS = 0;  // other control bytes: 1-31 but TAB, LF and CR, and 127
    int64_t CUT = -1;      // where a byte 26 ends the text early; -1 for none
    bool ENDMARK = false;  // a byte 26 as the very last byte: the old end-of-text mark
    int64_t LASTENDS = 0;  // the line ends that end the text (its last CRs; a last line without one has its own)
};

// The CRs that end TEXT (its last line ends).
int64_t FUNC_ENDINGCRS(const std::string& TEXT);

// The form of a file that is new: UTF-8, each line ended by LF.
FILEFORM FUNC_NEWFILEFORM();

// Turns a file's bytes into the editor's text in place, as whole-file reading
// does (each line followed by CR, whatever its line end; a byte 26 ends the
// text), decoding UTF-8 that holds characters beyond ASCII when each of them
// has an upper code page 437 byte (a leading byte order mark is dropped);
// other bytes stay as they are. Returns the file's form.
FILEFORM FUNC_FILEBYTESTOTEXT(std::string& BYTES);

// A file read for the user to edit: its text, form and what it was on disk
// just before the read.
struct FILETEXT {
    std::string TEXT;
    FILEFORM FORM;
    FILESTAMP STAMP;
};
// Reads the file NAME as FUNC_INPUTFILETOSTRING does (empty for an empty
// name or no file; FILEREADERROR set as there, FILETOOLARGE for a file of
// more than BOUND bytes when BOUND is not negative), in the text
// FUNC_FILEBYTESTOTEXT makes of its bytes.
FILETEXT FUNC_READFILETEXT(const std::string& NAME, int64_t BOUND = -1);

// What a load met that the text does not show as the file had it: "UTF-8
// text: 7 characters outside code page 437, shown as bytes", "Text ends at
// byte 26: 1,204 bytes not shown", "12 TABs shown as blanks" ..., joined by
// "; "; empty when the text is the file's (a byte 26 as the very last byte
// is the old end-of-text mark, which hides nothing).
std::string FUNC_LOADNOTE(const FILEFORM& FORM);

// Why the text of a file of this form cannot give the file back byte for
// byte ("the file had TABs" ...); empty when it can.
std::string FUNC_WRITEREFUSAL(const FILEFORM& FORM);

// The bytes of a file of this form holding TEXT (the editor's text, CR line
// ends): each CR as the file's line end (LF for a file that had none), the
// last line ended only when the file's was, bytes beyond ASCII as UTF-8 when
// the file was UTF-8, and the end-of-text mark (byte 26) after them when the
// file had it. The text of an unedited load gives the file's bytes.
std::string FUNC_TEXTTOFILEBYTES(const std::string& TEXT, const FILEFORM& FORM);

// Why TEXT cannot go out in this form: for a UTF-8 file kept as bytes, the
// first character that is not UTF-8 and its line ("line 3 holds é (byte
// 130), which is not UTF-8"); empty when it can.
std::string FUNC_TEXTREFUSAL(const std::string& TEXT, const FILEFORM& FORM);

// The form of a file just written from TEXT in FORM: what the read met
// is gone, the form (line ends, UTF-8 or bytes, order mark, the last line's
// end and a final byte 26) stays.
FILEFORM FUNC_WRITTENFORM(const FILEFORM& FORM, const std::string& TEXT, int64_t SIZE);

// A text of the editor as a tab of this form holds it: the UTF-8 bytes of
// its characters (code page 437) for a UTF-8 file kept as bytes, else as it
// is; a text that holds UTF-8 bytes itself (HOLDSUTF8: from such a file or
// tab) goes in as it is.
std::string FUNC_TEXTFORFORM(const std::string& TEXT, bool HOLDSUTF8, const FILEFORM& FORM);
// Another program's UTF-8 as a tab of this form holds it, CR line ends:
// its bytes for a UTF-8 file kept as bytes, else the editor's text with
// the stand-ins counted into MET.
std::string FUNC_UTF8FORFORM(const std::string& UTF8, const FILEFORM& FORM, STANDINS& MET);
// What stand-ins a text got, for the status: "2 characters outside code
// page 437 pasted as ?" with HOW "pasted"; empty when there were none.
std::string FUNC_STANDINNOTE(const STANDINS& MET, const std::string& HOW);

// The form as the status names it: "UTF-8, LF", "code page 437, CR LF".
std::string FUNC_FILEFORMNAME(const FILEFORM& FORM);
