#pragma once
// The page-text reader: the document that an embedded viewer's window shows,
// kept in the one shared object variable, and its plain text.

#include "platform/html/com_object.h"
#include "platform/text/text.h"

namespace korvane {

// The document acquired last, from whichever viewer; empty until the first
// acquisition. Touched on the UI thread only.
extern ComObject PageDocumentObject;

// The program entry creates the holder empty before any window is loaded; the
// exit clean-up releases the document it holds.
void CreateDocumentObject();
void ReleaseDocumentObject();

// Makes the document shown in `window` the content of PageDocumentObject;
// true when a document was obtained.
bool AcquirePageDocument(int window);

// Finds the browser window at or below `window`, asks it for its document and
// stores that in `object`; true on success. Without a browser window the
// object keeps what it held; when the browser window gives no document the
// object ends up empty.
bool GetDocumentFromWindow(int window, ComObject& object);

// The first window of class "Internet Explorer_Server" below `window`, depth
// first, each window before its descendants, siblings in z-order; 0 if none.
int FindBrowserServerWindow(int window);

// The innerText of the root element of PageDocumentObject's document, or the
// empty Text when there is none or it cannot be read.
Text GetPageText();

}  // namespace korvane
