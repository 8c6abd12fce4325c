// The support team's consoles as they meet the owners' chats: the support member lands on "Chat Support",
// sees an owner's new message arrive, puts the chat on hold, makes a ticket with a screenshot (the owner
// reads its reference, the outbox holds its mail) and works the ticket on "Support Tickets"; in the agent
// console a member takes an unassigned chat and replies, while a member who may only read is refused.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { readFileSync, existsSync } from 'node:fs'
import { launch, newPage, baseUrl, shotsDir, demo, demoPassword, signIn, signUpBusiness, uniqueEmail, pathOf, pageApi } from './lib.mjs'

const supportMember = 'support@demo.tolvaro.test'

let browser
before(async () => {
  browser = await launch()
})
after(async () => {
  await browser?.close()
})

// A 1×1 PNG.
const png = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
  'base64',
)

const launcher = (page) => page.getByRole('button', { name: /^(Contact Us|Close)/ })
const ownerPanel = (page) => page.getByRole('region', { name: 'Support Chat' })

async function ownerWrites(page, text) {
  if (!(await ownerPanel(page).isVisible())) await launcher(page).click()
  const box = ownerPanel(page).getByRole('textbox', { name: 'Message' })
  await box.click()
  await page.keyboard.type(text)
  await page.keyboard.press('Shift+Enter')
  await ownerPanel(page).getByText(text).waitFor()
}

function mailsTo(address) {
  const file = process.env.E2E_OUTBOX
  if (!file || !existsSync(file)) return []
  return readFileSync(file, 'utf8')
    .trim()
    .split('\n')
    .filter(Boolean)
    .map((line) => JSON.parse(line))
    .filter((m) => m.to === address)
}

async function waitForMail(address, subjectPart) {
  for (let i = 0; i < 100; i++) {
    const mail = mailsTo(address).find((m) => m.subject.includes(subjectPart))
    if (mail) return mail
    await new Promise((r) => setTimeout(r, 100))
  }
  throw new Error(`no mail to ${address} about ${subjectPart}`)
}

async function apiLogin(email, password = demoPassword) {
  const r = await fetch(`${baseUrl}/api/v1/user/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email, password }),
  })
  assert.equal(r.status, 200)
  return (await r.json()).data.accessToken
}

async function api(token, method, path, body) {
  const r = await fetch(`${baseUrl}/api/v1${path}`, {
    method,
    headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
    body: body === undefined ? undefined : JSON.stringify(body),
  })
  return { status: r.status, body: await r.json() }
}

const ownerList = (page) => page.getByRole('list', { name: 'All Conversations' })

test('a support member answers an owner, puts the chat on hold and works a ticket made from it', async () => {
  const support = await newPage(browser)
  await signIn(support, supportMember)
  await support.getByRole('heading', { name: 'Chat Support' }).waitFor()
  assert.equal(pathOf(support), '/super-admin/customer-support')
  const chatSupport = support.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: /Chat Support/ })
  await chatSupport.waitFor()

  const owner = await newPage(browser)
  await signIn(owner, demo.owner)
  await owner.goto(baseUrl + '/admin')
  const question = `Card reader declined ${Date.now()}`
  await ownerWrites(owner, question)

  // The row shows the new message unread, and the tab counts it.
  const row = ownerList(support).getByRole('button').filter({ hasText: question })
  await row.getByTestId('unread-dot').waitFor()
  await support.getByRole('tab', { name: /Business Owners/ }).getByTestId('tab-unread').waitFor()
  await support.screenshot({ path: `${shotsDir}/support-console-unread.png` })
  await row.click()
  await row.getByTestId('unread-dot').waitFor({ state: 'detached' })
  const chat = support.getByRole('region', { name: 'Conversation' })
  await chat.getByText(question).waitFor()

  // "On Hold" posts its notice to the owner.
  await chat.getByRole('button', { name: 'Status: Open' }).click()
  await support.getByRole('menuitem', { name: 'On Hold' }).click()
  await chat.getByRole('button', { name: 'Status: On Hold' }).waitFor()
  await ownerPanel(owner).getByText(/placed on hold/).waitFor()

  // A ticket with a screenshot: the owner reads its reference, the outbox holds the mail.
  await chat.getByRole('button', { name: 'Ticket' }).click()
  const dialog = support.getByRole('dialog', { name: 'Create Support Ticket' })
  const title = `Reader declines cards ${Date.now()}`
  await dialog.getByLabel('Title *').fill(title)
  await dialog.getByLabel('Issue').fill('Every card since this morning.')
  await dialog.getByLabel('Priority').selectOption('high')
  await dialog.getByLabel('Assign To').selectOption({ label: 'Sky Support' })
  const uploaded = support.waitForResponse((r) => r.url().endsWith('/api/v1/upload'))
  await dialog.getByLabel('Choose image').setInputFiles({ name: 'reader.png', mimeType: 'image/png', buffer: png })
  assert.equal((await uploaded).status(), 200)
  await dialog.getByAltText('Ticket screenshot').waitFor()
  await support.screenshot({ path: `${shotsDir}/support-console-ticket-dialog.png` })
  const created = support.waitForResponse((r) => r.url().endsWith('/api/v1/support/tickets') && r.request().method() === 'POST')
  await dialog.getByRole('button', { name: 'Create Ticket' }).click()
  const answer = await created
  assert.equal(answer.status(), 201)
  const ref = (await answer.json()).data.ticketRef
  assert.match(ref, /^SUP-\d{5}$/)
  await support.getByText(`Ticket ${ref} created — confirmation email sent`).waitFor()
  await dialog.waitFor({ state: 'detached' })
  await ownerPanel(owner).getByText(`Support ticket created: **${ref}** — ${title}`, { exact: false }).waitFor()
  // The console draws the reference in bold.
  await chat.getByTestId('chat-bubble').filter({ hasText: 'Support ticket created:' }).locator('strong', { hasText: ref }).waitFor()
  const mail = await waitForMail(demo.owner, ref)
  assert.equal(mail.subject, `Support ticket ${ref}: ${title}`)
  assert.match(mail.text, /Please keep this reference number for follow-ups/)
  await owner.screenshot({ path: `${shotsDir}/support-console-owner.png` })
  await support.screenshot({ path: `${shotsDir}/support-console.png` })

  // "Support Tickets" lists it; "High" keeps it; an edit to "Resolved"; a delete.
  await support.getByRole('navigation', { name: 'Main menu' }).getByRole('link', { name: 'Support Tickets' }).click()
  await support.getByRole('heading', { name: 'Support Tickets' }).waitFor()
  const card = support.getByRole('listitem', { name: ref })
  await card.getByText(title).waitFor()
  await card.locator('img').waitFor()
  await card.getByText('From Business Chat').waitFor()
  await support.getByRole('group', { name: 'Priority' }).getByRole('button', { name: 'High' }).click()
  await card.waitFor()
  await support.getByRole('group', { name: 'Priority' }).getByRole('button', { name: 'Low' }).click()
  await card.waitFor({ state: 'detached' })
  await support.getByRole('group', { name: 'Priority' }).getByRole('button', { name: 'High' }).click()
  await support.screenshot({ path: `${shotsDir}/support-tickets.png`, fullPage: true })

  await card.getByRole('button', { name: 'Edit ticket' }).click()
  const edit = support.getByRole('dialog', { name: 'Edit Ticket' })
  await edit.getByLabel('Status').selectOption('resolved')
  const saved = support.waitForResponse((r) => r.url().includes('/api/v1/support/tickets/') && r.request().method() === 'PATCH')
  await edit.getByRole('button', { name: 'Save Changes' }).click()
  assert.equal((await saved).status(), 200)
  await support.getByText('Ticket updated').waitFor()
  await card.getByText('Resolved', { exact: true }).waitFor()

  await card.getByRole('button', { name: 'Delete ticket' }).click()
  const confirm = support.getByRole('dialog', { name: 'Delete Ticket' })
  const deleted = support.waitForResponse((r) => r.url().includes('/api/v1/support/tickets/') && r.request().method() === 'DELETE')
  await confirm.getByRole('button', { name: 'Delete' }).click()
  assert.equal((await deleted).status(), 200)
  await card.waitFor({ state: 'detached' })
  const left = await pageApi(support, 'GET', '/support/tickets')
  assert.ok(!left.body.data.some((t) => t.ticketRef === ref))

  // The tickets page in the dark theme.
  const dark = await newPage(browser, { colorScheme: 'dark' })
  await signIn(dark, supportMember)
  await dark.goto(baseUrl + '/super-admin/support-tickets')
  await dark.getByRole('heading', { name: 'Support Tickets' }).waitFor()
  await dark.getByRole('list', { name: 'Tickets' }).waitFor()
  await dark.screenshot({ path: `${shotsDir}/support-tickets-dark.png`, fullPage: true })
  await dark.goto(baseUrl + '/super-admin/customer-support')
  await ownerList(dark).waitFor()
  await dark.screenshot({ path: `${shotsDir}/support-console-dark.png` })
})

test('the agent console: a reader is refused, a chat agent takes the chat and replies', async () => {
  // A business of its own, so that its chat starts unassigned.
  const owner = await newPage(browser)
  const ownerEmail = uniqueEmail('owner')
  await signUpBusiness(owner, { email: ownerEmail, password: 'Owner-pass-2026', businessName: `Agent Shop ${Date.now()}` })
  const question = `Where are my reports ${Date.now()}`
  await ownerWrites(owner, question)

  // A member holding only "view_customers" reads the chat but may not reply, nor make a ticket of it.
  const operator = await apiLogin(demo.operator)
  const viewerEmail = uniqueEmail('viewer')
  const made = await api(operator, 'POST', '/support/staff', {
    name: 'Vee Viewer',
    email: viewerEmail,
    password: 'Viewer-pass-2026',
    permissions: ['view_customers'],
  })
  assert.equal(made.status, 201)
  const viewer = await newPage(browser)
  await signIn(viewer, viewerEmail, 'Viewer-pass-2026')
  await viewer.getByRole('heading', { name: 'Chat Support' }).waitFor()
  await viewer.goto(baseUrl + '/support-staff')
  await viewer.getByRole('heading', { name: 'Customer Support' }).waitFor()
  await viewer.getByRole('region', { name: 'Unassigned Pool' }).getByRole('button').filter({ hasText: question }).click()
  await viewer.getByText("You don't have permission to reply").waitFor()
  assert.equal(await viewer.getByRole('button', { name: 'Take this' }).count(), 0)
  await viewer.screenshot({ path: `${shotsDir}/support-agent-refused.png` })

  await viewer.goto(baseUrl + '/super-admin/customer-support')
  await ownerList(viewer).getByRole('button').filter({ hasText: question }).click()
  await viewer.getByRole('region', { name: 'Conversation' }).getByRole('button', { name: 'Ticket' }).click()
  const dialog = viewer.getByRole('dialog', { name: 'Create Support Ticket' })
  const title = `Not mine to file ${Date.now()}`
  await dialog.getByLabel('Title *').fill(title)
  const refused = viewer.waitForResponse((r) => r.url().endsWith('/api/v1/support/tickets') && r.request().method() === 'POST')
  await dialog.getByRole('button', { name: 'Create Ticket' }).click()
  assert.equal((await refused).status(), 403)
  await viewer.getByText('Failed to create ticket').waitFor()
  const stored = await api(operator, 'GET', '/support/tickets')
  assert.ok(!stored.body.data.some((t) => t.title === title))
  assert.equal(mailsTo(ownerEmail).filter((m) => m.subject.includes(title)).length, 0)

  // The chat agent takes it from the pool and answers.
  const agent = await newPage(browser)
  await signIn(agent, supportMember)
  await agent.goto(baseUrl + '/support-staff')
  await agent.getByRole('heading', { name: 'Customer Support' }).waitFor()
  await agent.getByRole('region', { name: 'Unassigned Pool' }).getByRole('button').filter({ hasText: question }).click()
  await agent.getByRole('button', { name: 'Take this' }).click()
  await agent.getByText('Assigned to you', { exact: true }).waitFor()
  await agent.getByRole('region', { name: 'My Conversations' }).getByRole('button').filter({ hasText: question }).waitFor()
  const answer = `Open Reports, then Sales ${Date.now()}`
  const reply = agent.getByRole('textbox', { name: 'Reply' })
  await reply.fill(answer)
  await reply.press('Enter')
  await agent.getByRole('log', { name: 'Messages' }).getByText(answer).waitFor()
  await ownerPanel(owner).getByText(answer).waitFor()
  await agent.screenshot({ path: `${shotsDir}/support-agent-console.png` })
})
