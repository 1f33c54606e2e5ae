/* Prices are kept in cents,
   so that sums are exact. */
function total(items) {
	var sum = 0;  // in cents
	for (var i in items) {
		if (items[i].count >= 12) sum += items[i].price * 0.95;
	}
	return "Größe " + sum;
}
