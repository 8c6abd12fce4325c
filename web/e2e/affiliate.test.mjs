// The operator's affiliate program and vendor pages as people meet them: an application approved, the new
// affiliate adding a business that then pays, the payout requested and paid; a vendor suspended and gone
// from a buyer's marketplace; a platform PDF uploaded and served.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, demo, pageApi, signIn, uniqueEmail } from './lib.mjs'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

test('an approved affiliate adds a business, earns on its payment and is paid out', async () => {
  const operator = await newPage(browser)
  await signIn(operator, demo.operator)
  await operator.goto(baseUrl + '/super-admin/affiliate')
  await operator.getByRole('heading', { name: 'Affiliate Program' }).waitFor()
  const row = operator.getByRole('row').filter({ hasText: 'Paige Pending' })
  await row.getByRole('button', { name: 'Approve' }).click()
  const dialog = operator.getByRole('dialog', { name: 'Approve Affiliate — Paige Pending' })
  const email = uniqueEmail('affiliate')
  const password = 'affiliate-pass-1'
  await dialog.getByLabel('Login Email').fill(email)
  await dialog.getByLabel('Set Password').fill(password)
  await dialog.getByRole('button', { name: 'Approve & Create Account' }).click()
  await operator.getByText('Affiliate approved and account created').waitFor()
  await row.getByText('Approved').waitFor()

  // The affiliate, in a window of their own, adds a business.
  const affiliate = await newPage(browser)
  await signIn(affiliate, email, password)
  await affiliate.waitForURL((url) => url.pathname === '/affiliate')
  await affiliate.getByRole('heading', { name: 'Affiliate Dashboard' }).waitFor()
  await affiliate.goto(baseUrl + '/affiliate/businesses')
  await affiliate.getByText('No businesses yet — add one or share your referral link.').waitFor()
  await affiliate.getByRole('button', { name: 'Add Business' }).click()
  const form = affiliate.getByRole('dialog', { name: 'Add Business' })
  await form.getByLabel('Business Name').fill('Referral Corner Shop')
  await form.getByLabel('Owner Name').fill('Rita Corner')
  await form.getByLabel('Owner Email').fill(uniqueEmail('corner'))
  await form.getByLabel('Phone').fill('+12025550142')
  await form.getByLabel('Business Type').selectOption({ label: 'Retail Store' })
  await form.getByLabel('Country').fill('Pakistan')
  await form.getByLabel('Set Login Password').fill('corner-pass-1')
  await form.getByRole('button', { name: 'Create Business' }).click()
  await affiliate.getByText('Business created successfully').waitFor()
  await affiliate.getByRole('cell', { name: 'Referral Corner Shop' }).waitFor()

  // The billing provider reports the business's payment.
  const mine = await pageApi(affiliate, 'GET', '/affiliate/business')
  const paid = await pageApi(operator, 'POST', '/billing/payments', {
    businessId: mine.body.data[0].id,
    amount: 49.99,
    reference: `e2e-${Date.now()}`,
  })
  assert.equal(paid.status, 201, JSON.stringify(paid.body))

  await affiliate.goto(baseUrl + '/affiliate')
  await affiliate.getByRole('row').filter({ hasText: 'Referral Corner Shop' }).getByText('$5.00').waitFor()
  await affiliate.getByRole('group', { name: 'Available Balance' }).getByText('$5.00').waitFor()

  await affiliate.goto(baseUrl + '/affiliate/payouts')
  await affiliate.getByRole('button', { name: 'Request Payout' }).click()
  await affiliate.getByText('Payout requested').waitFor()
  const pending = affiliate.getByRole('button', { name: 'Request Pending' })
  await pending.waitFor()
  assert.equal(await pending.isDisabled(), true)

  await operator.goto(baseUrl + '/super-admin/affiliate')
  await operator.getByRole('tab', { name: 'Payouts' }).click()
  const payout = operator.getByRole('row').filter({ hasText: 'Paige Pending' })
  await payout.getByRole('button', { name: 'Mark Paid' }).click()
  await operator.getByText('Payout marked as paid').waitFor()
  await payout.getByText('paid', { exact: true }).waitFor()

  await affiliate.goto(baseUrl + '/affiliate')
  await affiliate.getByRole('group', { name: 'Total Paid Out' }).getByText('$5.00').waitFor()
  await affiliate.getByRole('group', { name: 'Available Balance' }).getByText('$0.00').waitFor()
})

test('a suspended vendor leaves the marketplace, and a platform PDF is uploaded and served', async () => {
  const operator = await newPage(browser)
  await signIn(operator, demo.operator)
  await operator.goto(baseUrl + '/super-admin/vendors')
  await operator.getByRole('heading', { name: 'Vendors' }).waitFor()
  await operator.getByRole('list', { name: 'Vendors' }).getByText('Volt Parts Wholesale').click()
  const detail = operator.getByRole('region', { name: 'Vendor details' })
  await detail.getByRole('button', { name: 'Suspend Vendor' }).click()
  await detail.getByPlaceholder('Reason for suspension (optional)…').fill('Late deliveries under review')
  await detail.getByRole('button', { name: 'Confirm Suspension' }).click()
  await detail.getByText('Late deliveries under review').waitFor()
  await detail.getByRole('button', { name: 'Unsuspend Vendor' }).waitFor()

  const owner = await newPage(browser)
  await signIn(owner, demo.owner)
  await owner.goto(baseUrl + '/admin/marketplace')
  await owner.getByRole('heading', { name: 'Wholesale Marketplace' }).waitFor()
  await owner.getByRole('article', { name: 'Charging Port Flex Cable' }).waitFor()
  assert.equal(await owner.getByRole('article', { name: 'Laptop Battery 6-cell' }).count(), 0)

  await operator.goto(baseUrl + '/super-admin/documents')
  await operator.getByRole('heading', { name: 'Documents' }).waitFor()
  await operator.getByRole('button', { name: 'Add Document' }).click()
  const dialog = operator.getByRole('dialog', { name: 'Add Document' })
  await dialog.getByLabel('Upload PDF').setInputFiles({
    name: 'Refund Policy.pdf',
    mimeType: 'application/pdf',
    buffer: Buffer.from('%PDF-1.4\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n'),
  })
  assert.equal(await dialog.getByLabel('Document Name').inputValue(), 'Refund Policy')
  await dialog.getByRole('button', { name: 'Save' }).click()
  await operator.getByText('Document uploaded').waitFor()
  const link = operator.getByRole('row').filter({ hasText: 'Refund Policy' }).getByRole('link', { name: 'View PDF' })
  const href = await link.getAttribute('href')
  const served = await operator.request.get(href)
  assert.equal(served.status(), 200)
  assert.equal(served.headers()['content-type'], 'application/pdf')
  assert.ok((await served.body()).toString().startsWith('%PDF-'))
})
