' Errors raised by host members reach On Error and Err like any other.
On Error Resume Next
Host.Fail 70
MsgBox Err.Number & " " & Err.Description
' expect: 70 Permission denied
Host.Fail 1234, "custom text"
MsgBox Err.Number & " " & Err.Description
' expect: 1234 custom text
Host.Fail &H800A0035
MsgBox Err.Number
' expect: 53
Host.NoSuchThing 1
MsgBox Err.Number
' expect: 438
Host.Echo
MsgBox Err.Number
' expect: 450
Host.ReadOnly = 1
MsgBox Err.Number
' expect: 450
x = List(7)
MsgBox Err.Number
' expect: 5
Set Host.Child = 5
MsgBox Err.Number
' expect: 424
Err.Clear
x = Host.Child.Count
MsgBox Err.Number
' expect: 424
On Error GoTo 0
Host.Fail 13
' expect runtime error 13 line 32
