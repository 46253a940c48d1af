' Maths: rounding families, signs, roots, random numbers.
MsgBox Int(-2.5) & " " & Fix(-2.5) & " " & Round(2.5) & " " & Round(3.5) & " " & Round(1.2345, 2) & " " & Round(-0.5)
' expect: -3 -2 2 4 1.23 0
MsgBox Abs(-3) & " " & Sgn(-0.5) & " " & Sgn(0) & " " & Sqr(16) & " " & Exp(0) & " " & Log(1) & " " & RGB(255, 0, 1)
' expect: 3 -1 0 4 1 0 65791
MsgBox Round(Atn(1) * 4, 10) & " " & Round(Sin(0), 3) & " " & Cos(0) & " " & Tan(0)
' expect: 3.1415926536 0 1 0
MsgBox TypeName(Int(2.5)) & " " & TypeName(Int(CInt(2))) & " " & TypeName(Abs(-1)) & " " & TypeName(Sgn(1.5)) & " " & TypeName(Rnd)
' expect: Double Integer Integer Integer Single
MsgBox Rnd(-1) & " " & Rnd(0)
' expect: 0.224007 0.224007
Randomize 42
a = Rnd : b = Rnd
Randomize 42
MsgBox (a = Rnd) & " " & (b = Rnd) & " " & (a <> b)
' expect: False False True
r = Rnd(-5) : s = Rnd
r2 = Rnd(-5) : s2 = Rnd
MsgBox (r = r2) & " " & (s = s2) & " " & (s >= 0 And s < 1)
' expect: True True True
