// The studio's clients page: the owner adds a client, gives it a portal sign-in, invoices it in two
// lines at 17 % over three instalments sent to the client, marks the first paid, records a payment, prints
// the invoice and a receipt and sees the cards move; the client signs in to the client portal in a fresh
// context until the owner revokes it; the project manager is refused the page and the invoices.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, signIn, uniqueEmail, pageApi, scaled, reloadSignedOut } from './lib.mjs'

const owner = 'studio@demo.tolvaro.test'
const projectManager = 'pm@demo.tolvaro.test'
const isoDay = (days) => new Date(Date.now() + days * 86_400_000).toISOString().slice(0, 10)

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const card = (page, name) => page.getByRole('region', { name })

test('the owner invoices a new client, takes payments, prints, and the client signs in until revoked', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  await page.goto(`${baseUrl}/admin/project-clients`)
  await page.getByRole('heading', { name: 'Clients' }).waitFor()
  await card(page, 'Total Invoice Paid').waitFor()
  const paidBefore = await card(page, 'Total Invoice Paid').textContent()

  const email = uniqueEmail('client')
  const name = `Client ${email.split('@')[0]}`
  await page.getByRole('button', { name: 'Add Client' }).first().click()
  const form = page.getByRole('dialog', { name: 'Add Client' })
  await form.getByLabel('Client Name *').fill(name)
  await form.getByLabel('Email').fill(email)
  await form.getByRole('button', { name: 'Create' }).click()
  await page.getByText('Client created').waitFor()
  const row = page.getByRole('listitem', { name })
  await row.waitFor()

  // Portal access.
  await row.getByRole('button', { name: `Actions for ${name}` }).click()
  await page.getByRole('menuitem', { name: 'Portal Access' }).click()
  const grant = page.getByRole('dialog', { name: 'Grant Portal Access' })
  await grant.getByLabel('Password *').fill('Client-pass-1')
  await grant.getByRole('button', { name: 'Grant Access & Send Email' }).click()
  await page.getByText('Portal access granted — welcome email sent').waitFor()
  await row.getByText('Portal', { exact: true }).waitFor()

  // The invoice.
  await row.getByRole('button', { name: `Actions for ${name}` }).click()
  await page.getByRole('menuitem', { name: 'Invoices' }).click()
  const sheet = page.getByRole('dialog', { name: `${name} — Invoices` })
  await sheet.getByText('No invoices yet. Create the first one.').waitFor()
  await sheet.getByRole('button', { name: 'New Invoice' }).click()
  const dialog = page.getByRole('dialog', { name: `New Invoice — ${name}` })
  await dialog.getByLabel('Description 1').fill('Design')
  await dialog.getByLabel('Amount 1').fill('200')
  await dialog.getByRole('button', { name: 'Add Line' }).click()
  await dialog.getByLabel('Description 2').fill('Hosting')
  await dialog.getByLabel('Amount 2').fill('100')
  const tax = dialog.getByRole('checkbox', { name: 'Apply Tax' })
  if ((await tax.getAttribute('aria-checked')) !== 'true') await tax.click()
  await dialog.getByLabel('Tax rate').fill('17')
  await dialog.getByRole('checkbox', { name: 'Split into installments' }).click()
  await dialog.getByLabel('Number of installments').fill('3')
  for (let i = 1; i <= 3; i++) {
    await dialog.getByLabel(`Installment ${i} amount`).fill('117')
    await dialog.getByLabel(`Installment ${i} due date`).fill(isoDay(30 * i))
  }
  await dialog.getByRole('checkbox', { name: /Send to Client/ }).click()
  assert.equal(await dialog.getByTestId('client-invoice-total').textContent(), '$351.00')
  await dialog.getByRole('button', { name: 'Create Invoice' }).click()
  await dialog.waitFor({ state: 'hidden' })
  const invoice = sheet.getByRole('article')
  await invoice.getByText('3 installments').waitFor()
  await invoice.getByText(/^Sent to client /).waitFor()

  // Instalment #1, then a payment by hand.
  await invoice.getByRole('button', { name: 'Show installments' }).click()
  await invoice.getByRole('button', { name: 'Mark Paid' }).first().click()
  await invoice.getByText('Paid $117.00 · Pending $234.00').waitFor()
  await invoice.getByRole('button', { name: 'Record payment' }).click()
  const pay = page.getByRole('dialog', { name: 'Record Payment' })
  await pay.getByLabel('Amount').fill('50')
  await pay.getByRole('button', { name: 'Record Payment' }).click()
  await page.getByText('Payment recorded').waitFor()
  await invoice.getByText('Paid $167.00 · Pending $184.00').waitFor()

  // Both prints.
  const [printed] = await Promise.all([page.waitForEvent('popup'), invoice.getByRole('button', { name: 'Print invoice' }).click()])
  await printed.getByText('Client Invoice', { exact: true }).waitFor()
  await printed.getByText('Payment Installments').waitFor()
  assert.equal(await printed.title(), `Invoice — ${name}`)
  await printed.screenshot({ path: `${shotsDir}/project-clients-invoice.png`, fullPage: true })
  const [receipt] = await Promise.all([page.waitForEvent('popup'), invoice.getByRole('button', { name: 'Print installment 1' }).click()])
  await receipt.getByText('Installment Receipt').waitFor()
  assert.equal(await receipt.title(), `Installment #1 — ${name}`)

  await page.keyboard.press('Escape')
  await sheet.waitFor({ state: 'hidden' })
  await page.waitForFunction(
    ({ before }) => document.querySelector('[aria-label="Total Invoice Paid"]')?.textContent !== before,
    { before: paidBefore },
    { timeout: scaled(5000) },
  )
  await page.screenshot({ path: `${shotsDir}/project-clients-page.png`, fullPage: true })

  // The client in a fresh context.
  const client = await newPage(browser)
  await signIn(client, email, 'Client-pass-1')
  await client.waitForURL((url) => url.pathname.startsWith('/client'))
  assert.equal((await pageApi(client, 'GET', '/user/profile')).status, 200)
  assert.equal((await pageApi(client, 'GET', '/admin/projects')).status, 403)
  // Asked from here: once revoked, the client's own page may leave for the sign-in at any moment.
  const token = await client.evaluate(() => localStorage.getItem('pos_access_token'))

  await row.getByRole('button', { name: `Actions for ${name}` }).click()
  await page.getByRole('menuitem', { name: 'Revoke Portal' }).click()
  await page.getByRole('dialog', { name: 'Revoke Portal Access' }).getByRole('button', { name: 'Revoke' }).click()
  await page.getByText('Portal access revoked').waitFor()
  const profile = await fetch(`${baseUrl}/api/v1/user/profile`, { headers: { Authorization: `Bearer ${token}` } })
  assert.equal(profile.status, 401)
  await reloadSignedOut(client)
  await client.waitForURL((url) => url.pathname === '/login')
})

test('the project manager is sent away from the clients page and refused the invoices', async () => {
  const page = await newPage(browser)
  await signIn(page, owner)
  const clients = await pageApi(page, 'GET', '/admin/project-clients')
  const northwind = clients.body.data.find((c) => c.email === 'client@demo.tolvaro.test')
  assert.ok(northwind)

  const pm = await newPage(browser)
  await signIn(pm, projectManager)
  await pm.goto(`${baseUrl}/admin/project-clients`)
  await pm.getByText('Access Denied').first().waitFor()
  assert.equal(await pm.getByRole('heading', { name: 'Clients' }).count(), 0)
  assert.equal((await pageApi(pm, 'GET', `/admin/project-clients/${northwind.id}/invoices`)).status, 403)
  assert.equal((await pageApi(pm, 'GET', '/admin/project-clients/invoice-summary')).status, 403)
  assert.equal((await pageApi(pm, 'POST', `/admin/project-clients/${northwind.id}/invoices`, { lineItems: [{ description: 'X', amount: 1 }] })).status, 403)
})
