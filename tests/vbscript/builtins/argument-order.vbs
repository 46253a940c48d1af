' Which error wins when several arguments are bad: Windows checks for Null
' before types and ranges. One row per call: "<call>: <error number>".
On Error Resume Next
Dim fixed(3), grid(1, 1)
Class Plain
End Class
Sub Row(label)
    MsgBox label & ": " & Err.Number
    Err.Clear
End Sub
x = Mid("abc", 0, Null) : Row "Mid(s, 0, Null)"
x = Mid("abc", Null, -1) : Row "Mid(s, Null, -1)"
x = Mid("abc", 0, -1) : Row "Mid(s, 0, -1)"
x = Mid("test", "a", Null) : Row "Mid(s, ""a"", Null)"
x = Join(Null) : Row "Join(Null)"
x = Join(grid) : Row "Join(two dimensions)"
x = Join(New Plain) : Row "Join(object)"
x = Join("text") : Row "Join(text)"
x = Join(Array(1, Null)) : Row "Join(Array(1, Null))"
x = MonthName("a", Null) : Row "MonthName(""a"", Null)"
x = WeekdayName(9, Null) : Row "WeekdayName(9, Null)"
x = Randomize(0) : Row "x = Randomize(0)"
ReDim fixed(-5) : Row "ReDim fixed(-5)"
ReDim fixed("x") : Row "ReDim fixed(""x"")"
ReDim Preserve fixed("abc") : Row "ReDim Preserve fixed(""abc"")"
ReDim Preserve fixed(5) : Row "ReDim Preserve fixed(5)"
' expect: Mid(s, 0, Null): 94
' expect: Mid(s, Null, -1): 94
' expect: Mid(s, 0, -1): 5
' expect: Mid(s, "a", Null): 94
' expect: Join(Null): 94
' expect: Join(two dimensions): 13
' expect: Join(object): 438
' expect: Join(text): 13
' expect: Join(Array(1, Null)): 13
' expect: MonthName("a", Null): 94
' expect: WeekdayName(9, Null): 94
' expect: x = Randomize(0): 13
' expect: ReDim fixed(-5): 10
' expect: ReDim fixed("x"): 10
' expect: ReDim Preserve fixed("abc"): 5
' expect: ReDim Preserve fixed(5): 10
