' Execute, ExecuteGlobal, Eval, GetRef, hoisting, Const.
MsgBox Later(2)
' expect: 4
Function Later(x)
    Later = x * 2
End Function
Const Greeting = "hi", Answer = 42
MsgBox Greeting & Answer
' expect: hi42
MsgBox Eval("1 + 2 = 3") & " " & Eval("Answer * 2")
' expect: True 84
ExecuteGlobal "Dim gx : gx = 5 : Function Tripled(v) : Tripled = v * 3 : End Function"
MsgBox gx & " " & Tripled(gx)
' expect: 5 15
Sub Local()
    Dim lv
    lv = 1
    Execute "lv = lv + 10 : newLocal = 7"
    MsgBox lv & " " & Eval("newLocal")
End Sub
Local
' expect: 11 7
MsgBox IsEmpty(newLocal)
' expect: True
Set f = GetRef("Later")
MsgBox f(21)
' expect: 42
If False Then
    Sub Hidden()
        MsgBox "hoisted"
    End Sub
End If
Hidden
' expect: hoisted
MsgBox ScriptEngine & " " & ScriptEngineMajorVersion & "." & ScriptEngineMinorVersion
' expect: VBScript 5.8
