unit Orders;

interface

{ Prices are kept in cents,
  so that sums are exact. }
function Total(const Count: Integer): string;

implementation

function Total(const Count: Integer): string;
begin
	if Count >= $10 then  // a dozen and more
		Result := 'Größe ' + IntToStr(Count * 95) + #13
	else
		Result := 'That''s all';
end;

end.
