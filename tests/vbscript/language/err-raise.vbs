' Err.Raise and the Err fields Windows keeps or resets.
On Error Resume Next
Function Fields()
    Fields = Err.Number & "|" & Err.Description & "|" & Err.Source & "|" & Err.HelpFile & "|" & Err.HelpContext
End Function

' A Raise keeps what an earlier Raise set where it gives nothing itself,
' for the same number or another one.
Err.Raise 1000, "Lookup", "Site down", "lookup.chm", 5
Err.Raise 1000
MsgBox "same number: " & Fields()
' expect: same number: 1000|Site down|Lookup|lookup.chm|5
Err.Raise 2000
MsgBox "other number: " & Fields()
' expect: other number: 2000|Site down|Lookup|lookup.chm|5
Err.Raise 1, "src", "desc", "hf", 1
Err.Raise 5
MsgBox "standard number: " & Fields()
' expect: standard number: 5|desc|src|hf|1
Err.Raise 6, , "New text"
MsgBox "new description: " & Fields()
' expect: new description: 6|New text|src|hf|1
' The earlier Raise's description stands even where the new number has a text.
Err.Clear
Err.Raise 1, "src"
Err.Raise &h8007000E&
MsgBox "after a source: " & Fields()
' expect: after a source: 7|Unknown runtime error|src||0

' An error of the engine itself clears HelpFile and HelpContext.
Err.Raise 13, "Mine", "Mine too", "mine.chm", 7
Set d = CreateObject("Scripting.Dictionary")
d.NoSuchMember
MsgBox "engine error: " & Fields()
' expect: engine error: 438|Object doesn't support this property or method|Microsoft VBScript runtime error||0

' An HRESULT of a known error is that error; other big numbers are 5.
For Each raised In Array(&h8007000E&, &h80070057&, &h800A0046&, &h80004001&, 65535, 65536, 70000)
    Err.Clear
    Err.Raise raised
    MsgBox Hex(raised) & ": " & Err.Number & " " & Err.Description
Next
' expect: 8007000E: 7 Out of memory
' expect: 80070057: 5 Invalid procedure call or argument
' expect: 800A0046: 70 Permission denied
' expect: 80004001: 445 Object doesn't support this action
' expect: FFFF: 65535 Unknown runtime error
' expect: 10000: 5 Invalid procedure call or argument
' expect: 11170: 5 Invalid procedure call or argument
Err.Clear
Err.Raise vbObjectError + 5
MsgBox "object error: " & (Err.Number = vbObjectError + 5)
' expect: object error: True
