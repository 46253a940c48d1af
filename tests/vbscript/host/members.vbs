' Properties, methods, ByRef write-back, default members, For Each.
Host.Echo "hello"
Echo "global member"
' expect: hello
' expect: global member
a = 1 : b = "two"
Host.Swap a, b
MsgBox a & " " & b
' expect: two 1
Swap a, b
MsgBox a & " " & b
' expect: 1 two
Host.Swap (a), b
MsgBox a & " " & b
' expect: 1 1
Dim arr(1) : arr(0) = "x" : arr(1) = "y"
Swap arr(0), arr(1)
MsgBox arr(0) & arr(1)
' expect: yx
' One ByRef argument: variables change, values and array elements as passed.
Function TwiceLocal()
    Dim s, t
    s = "ab"
    t = Host.Twice(s)
    Host.Twice arr(1)
    TwiceLocal = s & " " & t & " " & Host.Twice(s & "!") & " " & s & " " & arr(1)
End Function
MsgBox TwiceLocal()
' expect: abab abab abab!abab! abab xx
a = "g"
Host.Twice a
Host.Twice (a)
MsgBox a
' expect: gg
MsgBox Host.Sum(1, 2, 3.5) & " " & Sum()
' expect: 6.5 0
Host.Value = 42
MsgBox Host.Value + 1 & " " & Value
' expect: 43 42
Set Host.Child = List
MsgBox Host.Child.Count & " " & Host.Child(1) & " " & Host.Child.Item(2) & " " & List(0)
' expect: 3 b c a
List(0) = "z"
List.Item(1) = "w"
s = ""
For Each x In List
    s = s & x
Next
MsgBox s & " " & IsEmpty(x)
' expect: zwc True
Set l = MakeList("p", "q")
MsgBox TypeName(l) & " " & l.Count & " " & l(1)
' expect: ItemList 2 q
Navigate "http://a/"
' expect: Host.Navigate http://a/
Other.Navigate "http://b/"
' expect: Other.Navigate http://b/
MsgBox OnlyHere
' expect: other
With Host
    .Value = "with"
    MsgBox .Value
End With
' expect: with
