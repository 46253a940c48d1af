' Member access on what is not an object, With, default members and the
' built-in RegExp, with the numbers Windows gives.
On Error Resume Next
Set nobody = Nothing
number = 5
For Each holder In Array("Nothing", "number")
    If holder = "Nothing" Then Set o = nobody Else o = number
    Err.Clear : o.Prop : r = Err.Number
    Err.Clear : o.Prop = 1 : r = r & " " & Err.Number
    Err.Clear : Set o.Child = Nothing : r = r & " " & Err.Number
    Err.Clear : x = o.Prop : r = r & " " & Err.Number
    MsgBox holder & ": " & r
Next
' expect: Nothing: 424 424 424 424
' expect: number: 424 424 424 424

' With needs an object; Nothing passes until a member is used.
r = ""
For Each value In Array(42, "text", Empty, Null, True)
    Err.Clear
    With value
    End With
    r = r & " " & Err.Number
Next
MsgBox "With on values:" & r
' expect: With on values: 424 424 424 424 424
Err.Clear
With Nothing
End With
MsgBox "With Nothing: " & Err.Number
' expect: With Nothing: 0
With Nothing
    .Prop = 1
    MsgBox "member of With Nothing: " & Err.Number
End With
' expect: member of With Nothing: 424

' A With whose expression fails still runs its body; each member use fails.
Err.Clear : ran = False
With CLng("not a number")
    first = Err.Number
    ran = True
    .Prop = 1
    MsgBox "failed With: " & ran & " " & first & " " & Err.Number
End With
' expect: failed With: True 13 424
On Error GoTo 0

Class Counter
    Public Default Property Get Value
        Value = 42
    End Property
End Class
Set c = New Counter
MsgBox c() & " " & c
' expect: 42 42

' A script class named RegExp does not replace the built-in one.
Class RegExp
End Class
Set re = New RegExp
re.Pattern = "b+"
MsgBox TypeName(re) & " " & re.Test("abbc")
' expect: IRegExp2 True
