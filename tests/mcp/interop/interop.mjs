// Drives the MCP test server with the official SDK client: connect, ping, list the voucher tools,
// read the status, create a voucher, and send a wrong argument and an unknown tool, both of which
// must come back as JSON-RPC errors -32602. Exits non-zero on any difference.
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StreamableHTTPClientTransport } from "@modelcontextprotocol/sdk/client/streamableHttp.js";
import { McpError } from "@modelcontextprotocol/sdk/types.js";

const [port, token] = process.argv.slice(2);
const fail = (text) => {
  console.error(`interop: ${text}`);
  process.exit(1);
};

const transport = new StreamableHTTPClientTransport(new URL(`http://127.0.0.1:${port}/mcp`), {
  requestInit: { headers: { Authorization: `Bearer ${token}` } },
});
const client = new Client({ name: "tessevo-interop", version: "1.0.0" });
await client.connect(transport);
await client.ping();

const { tools } = await client.listTools();
const names = tools.map((tool) => tool.name).join(",");
if (names !== "get_status,select_profile,select_site,create_vouchers,list_vouchers" ||
    tools[0].annotations?.readOnlyHint !== true)
  fail(`unexpected tools ${JSON.stringify(tools)}`);

const status = await client.callTool({ name: "get_status", arguments: {} });
const statusText = status.content?.[0]?.text ?? "";
if (status.isError || !statusText.startsWith("Profile: Office (controller Front desk)\nSite: Lobby\n") ||
    status.structuredContent?.site?.id !== "lobby")
  fail(`unexpected status ${JSON.stringify(status)}`);

const created = await client.callTool({ name: "create_vouchers", arguments: { minutes: 60 } });
if (created.isError ||
    created.content?.[0]?.text !== "Created 1 voucher on Lobby (1 hour, 1 guest(s) each): 12345-67890" ||
    created.structuredContent?.vouchers?.[0]?.code !== "12345-67890")
  fail(`unexpected create ${JSON.stringify(created)}`);

const refused = await client.callTool({ name: "create_vouchers", arguments: { count: 2 } }).then(
  (result) => result,
  (error) => error,
);
if (!(refused instanceof McpError) || refused.code !== -32602 || !refused.message.includes("Give either preset or minutes."))
  fail(`unexpected refusal ${refused}`);

try {
  await client.callTool({ name: "no_such_tool", arguments: {} });
  fail("an unknown tool was called");
} catch (error) {
  if (!(error instanceof McpError) || error.code !== -32602) fail(`unexpected failure ${error}`);
}

await client.close();
console.log("interop: ok");
