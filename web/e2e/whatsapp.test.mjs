// The WhatsApp inbox as the demo outreach business's owner meets it: a message the platform posts to the
// signed webhook shows after "Refresh WhatsApp" with its badge, opening it clears the badge, and the answer
// is listed and written to the WhatsApp outbox.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { createHmac } from 'node:crypto'
import { readFileSync, existsSync } from 'node:fs'
import { launch, newPage, baseUrl, shotsDir, signIn, scaled } from './lib.mjs'

const owner = 'outreach@demo.tolvaro.test'
const tag = `${Date.now() % 1e6}`
const secret = process.env.E2E_WHATSAPP_SECRET ?? ''

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

// Posts a delivery to the demo number, signed as the platform signs it.
async function deliver(from, name, text) {
  const body = JSON.stringify({
    object: 'whatsapp_business_account',
    entry: [
      {
        id: 'WABA',
        changes: [
          {
            field: 'messages',
            value: {
              messaging_product: 'whatsapp',
              metadata: { display_phone_number: '12025550140', phone_number_id: '109876543210001' },
              contacts: [{ profile: { name }, wa_id: from }],
              messages: [{ from, id: `wamid.e2e${tag}`, timestamp: String(Math.floor(Date.now() / 1000)), type: 'text', text: { body: text } }],
            },
          },
        ],
      },
    ],
  })
  const signature = 'sha256=' + createHmac('sha256', secret).update(body).digest('hex')
  const res = await fetch(`${baseUrl}/api/v1/whatsapp/webhook`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-Hub-Signature-256': signature },
    body,
  })
  assert.equal(res.status, 200, await res.text())
}

async function sentTo(to, timeoutMs = scaled(5000)) {
  const file = process.env.E2E_WHATSAPP_OUTBOX
  const start = Date.now()
  while (Date.now() - start < timeoutMs) {
    if (file && existsSync(file)) {
      const lines = readFileSync(file, 'utf8').trim().split('\n').filter(Boolean).map((l) => JSON.parse(l))
      const line = lines.find((l) => l.to === to)
      if (line) return line
    }
    await new Promise((r) => setTimeout(r, 100))
  }
  throw new Error(`nothing sent to ${to}`)
}

test('a delivered message shows with its badge, opening clears it and the answer goes out', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  await page.goto(baseUrl + '/admin/social-media/messages')
  await page.getByRole('button', { name: /Marco Rossi/ }).waitFor()

  const phone = `1555${tag.padStart(6, '0')}`
  const name = `Wendy Writer ${tag}`
  await deliver(phone, name, 'Do you deliver on Sundays?')
  await page.getByRole('button', { name: 'Refresh WhatsApp' }).click()
  const item = page.getByRole('button', { name: new RegExp(name) })
  await item.getByLabel('1 unread').waitFor()
  await page.screenshot({ path: `${shotsDir}/whatsapp-inbox.png` })

  await item.click()
  await page.getByLabel('Messages').getByText('Do you deliver on Sundays?').waitFor()
  await item.getByLabel('1 unread').waitFor({ state: 'hidden' })

  const box = page.getByRole('textbox', { name: 'Message', exact: true })
  await box.fill('Yes, every day of the week.')
  await box.press('Enter')
  await page.getByLabel('Messages').getByText('Yes, every day of the week.').waitFor()
  assert.equal(await box.inputValue(), '')
  const line = await sentTo(phone)
  assert.equal(line.text, 'Yes, every day of the week.')
  await page.screenshot({ path: `${shotsDir}/whatsapp-answered.png` })

  // The badge stays cleared after a reload.
  await page.reload()
  await page.getByRole('button', { name: new RegExp(name) }).waitFor()
  assert.equal(await page.getByRole('button', { name: new RegExp(name) }).getByLabel('1 unread').count(), 0)
  await page.close()
})
