Option Explicit
Dim x
On Error Resume Next
x = Randomize(0)
MsgBox "under Option Explicit: " & Err.Number
' expect: under Option Explicit: 13
