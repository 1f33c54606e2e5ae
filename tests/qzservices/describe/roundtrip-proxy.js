// Sends values of every kind through a generated proxy of the module Roundtrip, and then what comes back again.
// Usage: node roundtrip-proxy.js <proxy.js> <root URL>. Prints one line per call.
"use strict";
const { load, print } = require("./proxy-client.js");

const [proxyFile, root] = process.argv.slice(2);
const { context, sessionManager, create } = load(proxyFile, root);
const proxy = create("Roundtrip");
proxy.sessionManager = sessionManager;

// What the answer holds, in the serializers' JSON form, and whether sending that again gives the same answer.
const call = (name, value) =>
  new Promise((resolve) => {
    proxy[name](value, (back) => resolve({ back }), (code, message) => resolve({ failed: `${code} ${message}` }));
  });
async function same(name, value) {
  const first = await call(name, value);
  if (first.failed) return print(name, "failed:", first.failed);
  const again = await call(name, first.back);
  const readBack = JSON.stringify(again.back) === JSON.stringify(first.back);
  print(name, value, "->", first.back, readBack ? "and back" : "but then " + JSON.stringify(again));
}

(async () => {
  await same("shades", "[shLight,shDeep]");
  await same("shade", "shDeep");
  await same("shade", context.TShade.shPale);
  await same("spots", [{ X: 1, Y: 2 }, { X: -3, Y: 4 }]);
  await same("numbers", [1, 2, 3]);
  await same("spot", { X: 5, Y: 6 });
  await same("moment", "2024-02-28T12:34:56.789");
  await same("bytes", "AAFoaf8=");
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
