// Drives the MCP test server with the official SDK client: connect, ping, list, call, and an
// unknown tool that must come back as a JSON-RPC error -32602. Exits non-zero on any difference.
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
if (tools.length !== 1 || tools[0].name !== "echo" || tools[0].annotations?.readOnlyHint !== true)
  fail(`unexpected tools ${JSON.stringify(tools)}`);

const result = await client.callTool({ name: "echo", arguments: { text: "grüße" } });
if (result.isError || result.content?.[0]?.text !== "grüße") fail(`unexpected result ${JSON.stringify(result)}`);

try {
  await client.callTool({ name: "no_such_tool", arguments: {} });
  fail("an unknown tool was called");
} catch (error) {
  if (!(error instanceof McpError) || error.code !== -32602) fail(`unexpected failure ${error}`);
}

await client.close();
console.log("interop: ok");
