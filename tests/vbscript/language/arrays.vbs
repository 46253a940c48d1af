' Arrays: Dim, ReDim Preserve, multi-dimensional, value semantics, For Each.
Dim a(2), b()
a(0) = "x" : a(1) = "y" : a(2) = "z"
MsgBox UBound(a) & " " & Join(a, "-")
' expect: 2 x-y-z
ReDim b(1)
b(0) = 1 : b(1) = 2
ReDim Preserve b(3)
b(3) = 4
MsgBox UBound(b) & " " & b(0) & b(1) & "[" & b(2) & "]" & b(3)
' expect: 3 12[]4
Dim c
c = b
c(0) = 99
MsgBox b(0) & " " & c(0)
' expect: 1 99
Dim m(2, 3)
m(2, 3) = "corner"
MsgBox UBound(m, 1) & " " & UBound(m, 2) & " " & m(2, 3)
' expect: 2 3 corner
Dim g
ReDim g(1, 1)
g(0, 0) = 1 : g(1, 0) = 2 : g(0, 1) = 3 : g(1, 1) = 4
s = ""
For Each v In g : s = s & v : Next
MsgBox s
' expect: 1234
ReDim Preserve g(1, 2)
MsgBox g(1, 1) & " " & UBound(g, 2)
' expect: 4 2
Sub Change(x)
    x = "changed"
End Sub
Change a(1)
MsgBox a(1)
' expect: changed
Function MakeArray()
    MakeArray = Array(1, 2, 3)
End Function
Dim r : r = MakeArray()
MsgBox UBound(r) & " " & r(2) & " " & MakeArray()(1)
' expect: 2 3 2
ReDim e(-1)
MsgBox UBound(e)
' expect: -1
parts = Split("a,b,c", ",")
For Each p In parts
    MsgBox p
Next
' expect: a
' expect: b
' expect: c
On Error Resume Next
x = c(7) : n1 = Err.Number : Err.Clear
x = m(1) : n2 = Err.Number : Err.Clear
c("1") = "s" : c(5) = 1 : n3 = Err.Number : Err.Clear
On Error GoTo 0
MsgBox n1 & " " & n2 & " " & c(1) & " " & n3
' expect: 9 9 s 9
Erase b
On Error Resume Next
x = UBound(b)
MsgBox "erased " & Err.Number
' expect: erased 9
On Error GoTo 0
ReDim a(3)
' expect runtime error 10
