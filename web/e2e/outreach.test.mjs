// The demo agency's owner and its mailboxes: a Gmail mailbox connected on the consent page and made the
// default, the buyer's unread reply answered from the inbox, a two-row bulk send; a denied consent.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { existsSync, readFileSync } from 'node:fs'
import { launch, newPage, baseUrl, shotsDir, signIn } from './lib.mjs'

const owner = 'realty@demo.tolvaro.test'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

function outbox() {
  const file = process.env.E2E_OUTBOX
  if (!file || !existsSync(file)) return []
  return readFileSync(file, 'utf8').trim().split('\n').filter(Boolean).map((l) => JSON.parse(l))
}

async function consent(page, provider, decision, address) {
  await page.goto(baseUrl + '/admin/email-accounts')
  await page.getByRole('heading', { name: 'Email Accounts', exact: true }).waitFor()
  await page.getByRole('button', { name: `Connect ${provider} (OAuth)` }).click()
  await page.waitForURL((url) => url.pathname.startsWith('/api/v1/email-accounts/'))
  if (address) await page.getByLabel('Mailbox address').fill(address)
  await page.getByRole('button', { name: decision }).click()
  await page.waitForURL((url) => url.pathname === '/admin/email-accounts')
}

test('the owner connects Gmail, answers the buyer and sends a bulk mail', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  await consent(page, 'Gmail', 'Allow', 'realty.owner@gmail.com')
  await page.getByText('Gmail account connected!').waitFor()
  assert.equal(new URL(page.url()).search, '')
  const row = page.getByRole('row').filter({ hasText: 'realty.owner@gmail.com' })
  await row.getByText('Connected').waitFor()
  await row.getByRole('button', { name: 'Set Default' }).click()
  await row.getByLabel('Default account').waitFor()
  await page.screenshot({ path: `${shotsDir}/outreach-accounts.png` })

  await page.goto(baseUrl + '/admin/email-inbox')
  const thread = page.getByRole('button', { name: /Bailey Prospect/ })
  await thread.getByLabel('1 unread').waitFor()
  await thread.click()
  await page.getByLabel('Messages').getByText('Is parking available near the building?').waitFor()
  await thread.getByLabel('1 unread').waitFor({ state: 'detached' })
  assert.equal(await page.getByLabel('Subject').inputValue(), 'Re: Viewing at Harbor View Drive')
  await page.getByLabel('Reply', { exact: true }).fill('Yes, there are two visitor spaces behind the building.')
  await page.getByRole('button', { name: 'Send', exact: true }).click()
  await page.getByText('Reply sent').waitFor()
  await page.getByLabel('Messages').getByText('Yes, there are two visitor spaces behind the building.').waitFor()
  await page.screenshot({ path: `${shotsDir}/outreach-inbox.png` })
  const reply = outbox().findLast((m) => m.to === 'buyer.prospect@example.com')
  assert.ok(reply, 'the reply is in the outbox')
  assert.match(reply.html, /Demo Realty Lettings/)

  await page.goto(baseUrl + '/admin/bulk-email')
  await page.getByRole('heading', { name: 'Bulk Email' }).waitFor()
  await page.getByLabel('Subject').fill('New homes for {{name}}')
  await page.getByLabel('Message').fill('Hi {{name}},\nsee {{websiteLink}}')
  await page.getByLabel('Recipients file').setInputFiles({
    name: 'two.csv',
    mimeType: 'text/csv',
    buffer: Buffer.from('name,to,cc\r\nAda Buyer,ada.buyer@example.com,\r\n"Lee, Sam",sam.lee@example.com,\r\n'),
  })
  await page.getByRole('cell', { name: 'Lee, Sam' }).waitFor()
  await page.getByRole('button', { name: 'Send to 2 recipients' }).click()
  await page.getByText('2/2 emails sent').waitFor()
  assert.equal(await page.getByText('Sent', { exact: true }).count(), 2)
  await page.screenshot({ path: `${shotsDir}/outreach-bulk.png` })
  assert.ok(outbox().some((m) => m.to === 'sam.lee@example.com' && m.subject === 'New homes for Lee, Sam'))
})

test('a denied consent connects nothing', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  await consent(page, 'Outlook', 'Deny', 'denied@outlook.example.com')
  await page.getByText('Connection failed: access denied').waitFor()
  assert.equal(await page.getByRole('row').filter({ hasText: 'denied@outlook.example.com' }).count(), 0)
})
