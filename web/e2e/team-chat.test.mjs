// Team chat in two windows: the owner writes bold text and a photo to the demo staff employee, who sees
// it unread at once, replies and reacts; the owner sees him online, then offline once his window is
// closed and the page's clock has moved past the online window. The employee has no group button and
// the server refuses a group from him.
import { test, after, before } from 'node:test'
import assert from 'node:assert/strict'
import { launch, newPage, baseUrl, shotsDir, demo, signIn, pageApi, session, scaled } from './lib.mjs'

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

const conversations = (page) => page.getByRole('complementary', { name: 'Conversations' })
const row = (page, name) => conversations(page).getByRole('listitem').filter({ hasText: name })
const bubbles = (page) => page.getByTestId('message-bubble')

async function openChat(page, email) {
  await signIn(page, email)
  await page.goto(baseUrl + '/admin/chat')
  await page.getByRole('heading', { name: 'Team Chat' }).waitFor()
  await conversations(page).getByRole('listitem').first().waitFor()
}

async function send(page, text) {
  const box = page.getByRole('textbox', { name: 'Message' })
  await box.click()
  await page.keyboard.type(text)
  await page.keyboard.press('Shift+Enter')
}

test('owner and employee chat live: bold text, a photo, unread, reply, reaction, presence', async () => {
  const owner = await newPage(browser)
  await owner.clock.install()
  const staff = await newPage(browser)
  await openChat(owner, demo.owner)
  await openChat(staff, demo.staff)

  // The owner opens his direct chat with the employee from the co-worker list.
  await owner.getByRole('button', { name: 'Chat', exact: true }).click()
  const dialog = owner.getByRole('dialog')
  await dialog.getByPlaceholder('Search co-workers...').fill('sam')
  await dialog.getByRole('button', { name: /Sam Staff/ }).click()
  await owner.getByRole('heading', { name: 'Sam Staff' }).waitFor()
  await owner.getByTestId('conversation-status').getByText('Online').waitFor()

  const box = owner.getByRole('textbox', { name: 'Message' })
  await box.click()
  await owner.getByRole('button', { name: 'Bold' }).click()
  await owner.keyboard.type('Urgent')
  await owner.getByRole('button', { name: 'Bold' }).click()
  await owner.keyboard.type(': restock the window')
  await owner.keyboard.press('Shift+Enter')
  const sent = bubbles(owner).filter({ hasText: 'Urgent: restock the window' }).first()
  await sent.waitFor()
  assert.equal(await sent.locator('strong').textContent(), 'Urgent')
  assert.equal((await box.textContent()).trim(), '')

  // Unread on the other side at once, its preview drawn from the markup.
  const staffRow = row(staff, 'Demo Owner')
  await staffRow.locator('strong', { hasText: 'Urgent' }).waitFor()
  await staffRow.getByText(': restock the window').waitFor()
  await staffRow.getByTestId('unread-dot').waitFor()

  await owner.getByTestId('attachment-input').setInputFiles({ name: 'window.png', mimeType: 'image/png', buffer: png })
  await owner.locator('img[alt="window.png"]').waitFor()
  await staffRow.getByText('📷 Photo').waitFor()
  await owner.screenshot({ path: `${shotsDir}/team-chat-owner.png`, fullPage: true })

  // The employee reads, replies to the bold message and reacts to it.
  await staffRow.click()
  await staff.locator('img[alt="window.png"]').waitFor()
  // Marking it read is a write and a re-read: the dot goes once that answer is back.
  await staffRow.getByTestId('unread-dot').waitFor({ state: 'detached' })
  // The reply quotes the bold message, so from then on two items hold its text: the original is held by
  // its id.
  const quotedId = await staff
    .locator('li', { has: bubbles(staff).filter({ hasText: 'Urgent: restock the window' }) })
    .getAttribute('id')
  const quotedItem = staff.locator(`li[id="${quotedId}"]`)
  await quotedItem.hover()
  await quotedItem.getByRole('button', { name: 'Reply' }).click()
  await staff.getByText('Replying to').waitFor()
  await send(staff, 'On it after lunch')
  await bubbles(staff).filter({ hasText: 'On it after lunch' }).waitFor()
  await quotedItem.hover()
  await quotedItem.getByRole('button', { name: 'React' }).click()
  await staff.getByRole('dialog', { name: 'Emoji' }).getByRole('button', { name: '🔥' }).click()

  const reply = bubbles(owner).filter({ hasText: 'On it after lunch' })
  await reply.waitFor()
  await reply.locator('button strong', { hasText: 'Urgent' }).waitFor()
  await owner.locator('li', { has: sent }).getByRole('button', { name: '🔥 1' }).waitFor()
  await owner.screenshot({ path: `${shotsDir}/team-chat-reply.png`, fullPage: true })
  await staff.screenshot({ path: `${shotsDir}/team-chat-staff.png`, fullPage: true })

  // His window closes; once the owner's clock is past the online window he shows offline.
  await staff.context().close()
  await owner.clock.fastForward('01:30')
  await owner.getByTestId('conversation-status').getByText('Offline').waitFor({ timeout: scaled(20_000) })
  await owner.context().close()
})

test('the employee has no group button and the server refuses a group from him', async () => {
  const page = await newPage(browser)
  await openChat(page, demo.staff)
  await page.getByRole('button', { name: 'Chat', exact: true }).waitFor()
  assert.equal(await page.getByRole('button', { name: 'Group', exact: true }).count(), 0)

  const me = (await session(page)).user
  const directory = (await pageApi(page, 'GET', '/admin/internal-chat/directory')).body.data
  const made = await pageApi(page, 'POST', '/documents/write', {
    op: 'add',
    path: 'internal_chat_conversations',
    data: { type: 'group', name: 'Mine', participantIds: [String(me.id), directory[0].id], lastMessage: 'Group created' },
  })
  assert.equal(made.status, 403, JSON.stringify(made.body))
  await page.context().close()
})
