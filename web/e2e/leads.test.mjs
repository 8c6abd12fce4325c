// Leads as the demo agency's agent works them: a renting lead with a budget, a stage change, an e-mail
// from a template, a spreadsheet import with a nameless row, the conversion to a customer; and the demo
// outreach business's owner landing on the leads dashboard of a plain (non-agency) business.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { readFileSync, existsSync } from 'node:fs'
import { launch, newPage, baseUrl, signIn, pathOf, scaled } from './lib.mjs'

const agent = 'agent@demo.tolvaro.test'
const outreachOwner = 'outreach@demo.tolvaro.test'
const tag = `${Date.now() % 1e6}${Math.floor(Math.random() * 1000)}`

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

async function mailTo(email, timeoutMs = scaled(5000)) {
  const file = process.env.E2E_OUTBOX
  const start = Date.now()
  while (Date.now() - start < timeoutMs) {
    if (file && existsSync(file)) {
      const mails = readFileSync(file, 'utf8').trim().split('\n').filter(Boolean).map((l) => JSON.parse(l))
      const mail = mails.reverse().find((m) => m.to === email)
      if (mail) return mail
    }
    await new Promise((r) => setTimeout(r, 100))
  }
  throw new Error(`no mail to ${email}`)
}

const rowOf = (page, text) => page.getByRole('row').filter({ hasText: text })

async function search(page, text) {
  const box = page.getByRole('textbox', { name: 'Search' })
  if (!(await box.isVisible())) await page.getByRole('button', { name: 'Filter' }).click()
  await box.fill(text)
}

test('the agent adds, moves, e-mails, imports and converts leads', async () => {
  const page = await newPage(browser)
  await signIn(page, agent)
  await page.goto(baseUrl + '/admin/real-estate/leads')
  await page.getByRole('heading', { name: 'Leads / CRM' }).waitFor()
  await page.getByRole('columnheader', { name: 'Interest' }).waitFor()

  const name = `Rita Rent ${tag}`
  const email = `rita.${tag}@example.com`
  await page.getByRole('button', { name: 'Add Lead' }).click()
  const form = page.getByRole('dialog', { name: 'Add Lead' })
  await form.getByLabel('Name *').fill(name)
  await form.getByLabel('Email').fill(email)
  await form.getByRole('combobox', { name: 'Interested In' }).click()
  await page.getByRole('option', { name: 'Renting' }).click()
  await form.getByLabel('Budget Min').fill('1500')
  await form.getByLabel('Budget Max').fill('2200')
  await form.getByRole('button', { name: 'Add Lead' }).click()
  await page.getByText(/Lead LD-\d+ created/).first().waitFor()
  await form.waitFor({ state: 'hidden' })

  await search(page, name)
  const row = rowOf(page, name)
  await row.getByText('Rent', { exact: true }).waitFor()
  await row.getByRole('combobox', { name: `Stage of ${name}` }).click()
  await page.getByRole('option', { name: 'Qualified' }).click()
  await page.getByText('Stage updated').first().waitFor()

  await row.getByRole('button', { name: 'Send email' }).click()
  const mail = page.getByRole('dialog', { name: `Email ${name}` })
  await mail.getByRole('combobox', { name: 'Use a Template (optional)' }).click()
  await page.getByRole('option', { name: 'Follow-up after viewing' }).click()
  await mail.getByRole('button', { name: 'Send' }).click()
  await page.getByText('Email sent').first().waitFor()
  await mail.waitFor({ state: 'hidden' })
  const sent = await mailTo(email)
  assert.equal(sent.subject, `Thanks for visiting, ${name}!`)
  assert.match(sent.text, new RegExp(`Hi ${name},`))

  await page.getByRole('button', { name: 'Import' }).click()
  const importer = page.getByRole('dialog', { name: 'Import Leads from Excel / CSV' })
  const csv = `Name,Email,Source\nIma Import ${tag},ima.${tag}@example.com,Website\n,nobody.${tag}@example.com,\nIvo Import ${tag},,Fair\n`
  await page.getByTestId('lead-import-file').setInputFiles({ name: 'leads.csv', mimeType: 'text/csv', buffer: Buffer.from(csv) })
  await importer.getByText('1 issue found').waitFor()
  await importer.getByText('Row 3: "name" is required but missing').waitFor()
  await importer.getByRole('button', { name: 'Import 2 Leads' }).click()
  await page.getByText('2 leads imported').first().waitFor()
  await importer.waitFor({ state: 'hidden' })
  await search(page, `Import ${tag}`)
  await rowOf(page, `Ima Import ${tag}`).waitFor()
  await rowOf(page, `Ivo Import ${tag}`).waitFor()

  await search(page, name)
  await row.getByRole('button', { name: 'Convert to customer' }).click()
  await page.getByText(`Converted to customer: ${name}`).first().waitFor()
  await row.getByText('Converted', { exact: true }).waitFor()
  assert.equal(await row.getByRole('button', { name: 'Convert to customer' }).count(), 0)
  await page.close()
})

test("the outreach business's owner lands on the dashboard of a business without the property module", async () => {
  const page = await newPage(browser)
  await signIn(page, outreachOwner)
  await page.waitForURL((url) => url.pathname === '/admin/leads/dashboard')
  assert.equal(pathOf(page), '/admin/leads/dashboard')
  await page.getByText('Great to have you here, Olive Outreach').waitFor()
  const tile = (label) => page.getByTestId('tile').filter({ hasText: label })
  await tile('Reply Rate').getByText('25%').waitFor()
  await tile('Emails Sent (week)').getByText('4', { exact: true }).waitFor()
  await tile('Follow-ups Due').getByText('2', { exact: true }).waitFor()
  await page.getByRole('button', { name: /Taylor Brooks/ }).getByText('Never contacted').waitFor()

  await page.getByRole('link', { name: 'View all' }).click()
  await page.getByRole('heading', { name: 'Leads / CRM' }).waitFor()
  await page.getByText('Capture and manage leads through your sales pipeline').waitFor()
  await rowOf(page, 'Jordan Miles').waitFor()
  assert.equal(await page.getByRole('columnheader', { name: 'Interest' }).count(), 0)
  await page.close()
})
