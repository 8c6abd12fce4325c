// Supplier bills and payment accounts as the retail owner meets them: a new bill for a supplier paid in
// part and listed in the opened aging bar, an overpayment refused with the dialog kept, a bulk delete of
// two bills; a bank account with its IBAN, another edited into a wallet and switched off, one deleted. The
// cashier is refused both pages and their requests.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, demoPassword, signIn, pageApi } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

const rowOf = (page, text) => page.getByRole('row').filter({ hasText: text })
const unique = (prefix) => `${prefix} ${Date.now().toString(36)}${Math.floor(Math.random() * 1e4)}`

// The local "YYYY-MM-DD" `days` from today (the browser runs on this machine's clock and zone).
function localDay(days) {
  const d = new Date()
  d.setDate(d.getDate() + days)
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`
}

async function pick(scope, page, comboboxName, optionName) {
  await scope.getByRole('combobox', { name: comboboxName }).click()
  await page.getByRole('option', { name: optionName, exact: true }).click()
}

const answered = (page, method, pathEnd) =>
  page.waitForResponse((r) => r.request().method() === method && new URL(r.url()).pathname.endsWith(pathEnd))

test('the owner records a bill, pays it in part, reads its ageing and bulk-deletes bills', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/supplier-bills')
  await page.getByRole('heading', { name: 'Supplier Bills' }).waitFor()
  await rowOf(page, 'Laptop stock').waitFor()

  const title = unique('E2E Stock')
  await page.getByRole('button', { name: 'New Bill' }).click()
  const dialog = page.getByRole('dialog', { name: 'New Supplier Bill' })
  await dialog.getByLabel('Title *').fill(title)
  await dialog.getByLabel('Amount *').fill('500')
  await pick(dialog, page, 'Supplier', 'Prime Parts Wholesale')
  await dialog.getByLabel('Due Date *').fill(localDay(20))
  const created = answered(page, 'POST', '/admin/supplier-bills')
  await dialog.getByRole('button', { name: 'Save' }).click()
  assert.equal((await created).status(), 201)
  await dialog.waitFor({ state: 'hidden' })
  const row = rowOf(page, title)
  await row.getByText('Pending').waitFor()
  await row.getByText('Prime Parts Wholesale').waitFor()

  await page.getByRole('button', { name: `Actions for ${title}` }).click()
  await page.getByRole('menuitem', { name: 'Record Payment' }).click()
  const pay = page.getByRole('dialog', { name: `Record Payment — ${title}` })
  assert.equal(await pay.getByLabel('Payment Amount *').inputValue(), '500')
  await pay.getByLabel('Payment Amount *').fill('200')
  const paid = answered(page, 'POST', '/payments')
  await pay.getByRole('button', { name: 'Record Payment' }).click()
  assert.equal((await paid).status(), 201)
  await pay.waitFor({ state: 'hidden' })
  await row.getByText('Partial').waitFor()
  await row.getByText('300.00').waitFor()

  await page.getByRole('button', { name: /^AP Aging Summary — / }).click()
  const panel = page.getByTestId('aging-panel')
  await panel.getByText(title).waitFor()
  await panel.getByText('90+ days').waitFor()
  await page.screenshot({ path: `${shotsDir}/supplier-bills.png`, fullPage: true })

  // More than is due: the server refuses, and the dialog keeps what was typed.
  await page.getByRole('button', { name: `Actions for ${title}` }).click()
  await page.getByRole('menuitem', { name: 'Record Payment' }).click()
  assert.equal(await pay.getByLabel('Payment Amount *').inputValue(), '300')
  await pay.getByLabel('Payment Amount *').fill('400')
  const refused = answered(page, 'POST', '/payments')
  await pay.getByRole('button', { name: 'Record Payment' }).click()
  assert.equal((await refused).status(), 422)
  await page.getByText('Payment is more than the amount due (300.00)').waitFor()
  assert.equal(await pay.getByLabel('Payment Amount *').inputValue(), '400')
  await page.screenshot({ path: `${shotsDir}/supplier-bills-overpayment.png` })
  await pay.getByRole('button', { name: 'Cancel' }).click()
  await pay.waitFor({ state: 'hidden' })
  await row.getByText('Partial').waitFor()

  const second = unique('E2E Courier')
  const made = await pageApi(page, 'POST', '/admin/supplier-bills', {
    title: second, amount: 75, issueDate: localDay(0), dueDate: localDay(7), supplierId: '', notes: '',
  })
  assert.equal(made.status, 201)
  const reloaded = answered(page, 'GET', '/admin/supplier-bills')
  await page.reload()
  await reloaded
  for (const t of [title, second]) await rowOf(page, t).getByRole('checkbox').click()
  await page.getByRole('button', { name: 'Delete 2' }).click()
  const confirm = page.getByRole('dialog', { name: 'Delete 2 Bills' })
  await confirm.getByText('This will permanently delete 2 supplier bills. This cannot be undone.').waitFor()
  const bulk = answered(page, 'DELETE', '/admin/supplier-bills/bulk')
  await confirm.getByRole('button', { name: 'Delete' }).click()
  assert.equal((await bulk).status(), 200)
  await page.getByText('2 bills deleted').waitFor()
  await rowOf(page, title).waitFor({ state: 'detached' })
  await rowOf(page, second).waitFor({ state: 'detached' })
  await rowOf(page, 'Laptop stock').waitFor()
})

test('the owner adds a bank account, turns another into a switched-off wallet and deletes one', async () => {
  const page = await newPage(browser, { colorScheme: 'dark' })
  await signIn(page, demo.owner)
  await page.goto(baseUrl + '/admin/payment-accounts')
  await page.getByRole('heading', { name: 'Payment Accounts' }).waitFor()
  await rowOf(page, 'JazzCash').waitFor()

  const bankTitle = unique('E2E Bank')
  await page.getByRole('button', { name: 'Add Account' }).click()
  const add = page.getByRole('dialog', { name: 'Add Payment Account' })
  await pick(add, page, 'Bank Name *', 'Meezan Bank')
  await add.getByLabel('Account Title *').fill(bankTitle)
  await add.getByLabel('Account Number *').fill('0099887766')
  await add.getByLabel('IBAN (optional)').fill('pk36 mezn 0000 0099 8877 6601')
  const created = answered(page, 'POST', '/admin/payment-accounts')
  await add.getByRole('button', { name: 'Add Account' }).click()
  assert.equal((await created).status(), 201)
  await page.getByText('Payment account added').waitFor()
  await rowOf(page, bankTitle).getByText('PK36MEZN0000009988776601').waitFor()

  const otherTitle = unique('E2E Till')
  const made = await pageApi(page, 'POST', '/admin/payment-accounts', {
    type: 'bank', bankName: 'UBL', accountTitle: otherTitle, accountNumber: '5550001', iban: 'PK36UNIL0000000005550001', isActive: true,
  })
  assert.equal(made.status, 201)
  const reloaded = answered(page, 'GET', '/admin/payment-accounts')
  await page.reload()
  await reloaded
  await page.getByRole('button', { name: `Edit UBL — ${otherTitle}` }).click()
  const edit = page.getByRole('dialog', { name: 'Edit Payment Account' })
  await pick(edit, page, 'Account Type *', 'Mobile Wallet')
  assert.equal(await edit.getByLabel('IBAN (optional)').count(), 0)
  await pick(edit, page, 'Wallet Name *', 'NayaPay')
  await edit.getByLabel('Phone / Account Number *').fill('03215550001')
  const updated = answered(page, 'PATCH', `/admin/payment-accounts/${made.body.data.id}`)
  await edit.getByRole('button', { name: 'Save Changes' }).click()
  const saved = await updated
  assert.equal(saved.status(), 200)
  assert.equal((await saved.json()).data.iban, null)
  await page.getByText('Payment account updated').waitFor()
  const wallet = rowOf(page, otherTitle)
  await wallet.getByText('Mobile Wallet').waitFor()
  await wallet.getByText('NayaPay').waitFor()

  const toggled = answered(page, 'PATCH', `/admin/payment-accounts/${made.body.data.id}`)
  await wallet.getByRole('button', { name: `Active: switch NayaPay — ${otherTitle}` }).click()
  assert.equal((await toggled).status(), 200)
  await wallet.getByRole('button', { name: `Inactive: switch NayaPay — ${otherTitle}` }).waitFor()
  await page.screenshot({ path: `${shotsDir}/payment-accounts-dark.png` })

  await page.getByRole('button', { name: `Delete Meezan Bank — ${bankTitle}` }).click()
  const confirm = page.getByRole('dialog', { name: 'Delete Payment Account' })
  await confirm.getByText(`Are you sure you want to delete Meezan Bank — ${bankTitle}? This cannot be undone.`).waitFor()
  await confirm.getByRole('button', { name: 'Delete' }).click()
  await page.getByText('Payment account deleted').waitFor()
  await rowOf(page, bankTitle).waitFor({ state: 'detached' })
  await rowOf(page, otherTitle).waitFor()
})

test('the cashier is refused both pages and their requests', async () => {
  const page = await newPage(browser)
  await signIn(page, demo.cashier)
  for (const path of ['/admin/supplier-bills', '/admin/payment-accounts']) {
    await page.goto(baseUrl + path)
    await page.getByText('Access Denied').first().waitFor()
  }
  const login = await page.request.post(`${baseUrl}/api/v1/user/login`, { data: { email: demo.cashier, password: demoPassword } })
  const token = (await login.json()).data.accessToken
  const headers = { Authorization: `Bearer ${token}` }
  for (const path of ['supplier-bills', 'supplier-bills/aging', 'payment-accounts']) {
    const r = await page.request.get(`${baseUrl}/api/v1/admin/${path}`, { headers })
    assert.equal(r.status(), 403, path)
  }
  const post = await page.request.post(`${baseUrl}/api/v1/admin/payment-accounts`, {
    headers, data: { type: 'bank', bankName: 'HBL', accountTitle: 'X', accountNumber: '1' },
  })
  assert.equal(post.status(), 403)
})
