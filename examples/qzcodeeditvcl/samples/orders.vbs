Option Explicit

' Prices are kept in cents,
Rem so that sums are exact.
Function Total(ByVal count)
	If count >= 12 Then
		Total = "Größe " & count * 0.95
	Else
		Total = "Say ""when"""
	End If
End Function
