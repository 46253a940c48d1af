' Arrays from Split and Array; Join, Filter, bounds.
parts = Split("a,b,,c", ",")
MsgBox UBound(parts) & " " & LBound(parts) & " [" & parts(2) & "] " & Join(parts, "|")
' expect: 3 0 [] a|b||c
MsgBox UBound(Split("")) & " " & UBound(Split("abc", "")) & " " & Join(Split("a b  c"), "_") & " " & Join(Split("a-b-c", "-", 2), "+")
' expect: -1 0 a_b__c a+b-c
MsgBox Join(Split("aXbxc", "x", -1, vbTextCompare), ",") & " " & Join(Filter(Array("Apple", "berry", "APRICOT"), "ap", True, vbTextCompare), ",")
' expect: a,b,c Apple,APRICOT
MsgBox Join(Filter(Array("one", "two", "three"), "o", False)) & " " & Join(Array(1, 2.5, True))
' expect: three 1 2.5 True
Dim grid(2, 4)
MsgBox UBound(grid, 1) & " " & UBound(grid, 2) & " " & LBound(grid, 2)
' expect: 2 4 0
lines = Split(String(50000, "x") & vbCrLf & "last", vbCrLf)
MsgBox UBound(lines) & " " & Len(lines(0)) & " " & lines(1)
' expect: 1 50000 last
