// Runs a generated proxy of the calculator against a live server. Usage: node live-proxy.js <proxy.js> <root URL>
"use strict";
const { load, print } = require("./proxy-client.js");

const [proxyFile, root] = process.argv.slice(2);
const { context, sessionManager, create } = load(proxyFile, root);
(async () => {
  await sessionManager.logOn("demo", "demo");
  const calculator = create("Calculator");
  calculator.sessionManager = sessionManager;
  calculator.onAdded((data) => print("event", data));
  await sessionManager.listen(calculator, "OnAdded");
  await calculator.add(2, 3, (result) => print("add", result), (code, message) => print("add failed", code, message));
  await calculator.echo("hi", (result) => print("echo", result), () => print("echo failed"));
  await calculator.move({ X: 1, Y: 2 }, 10, (result) => print("move", result), () => print("move failed"));
  await calculator.split("a b", (result) => print("split", result), () => print("split failed"));
  await calculator.fail(() => print("fail succeeded"), (code, message) => print("fail", code, message));
  print("polled", await sessionManager.poll());
  print("enumeration", context.TShade);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
