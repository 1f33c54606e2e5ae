/* Prices are kept in cents,
   so that sums are exact. */
select customer, sum(price * 0.95) as total
from orders
	where label <> 'Größe 42'  -- sold out
	and placed < current_date
	and shop in (1, 2) and clerk = @clerk
group by customer
