import { describe, expect, it } from 'vitest'
import { buildGamingTicketHtml, type PrintableGamingTicket } from './gamingTicketHtml'
import { defaultGamingTicketTemplate } from './gamingTicketHtml'

const ticket: PrintableGamingTicket = {
  ticketNumber: 'GT-00007',
  ticketName: 'Party',
  customerName: null,
  numberOfUsers: 4,
  durationMinutes: 90,
  amount: 1500,
  currencySymbol: 'Rs ',
  startTime: '2027-01-15T08:00:00Z',
  expiresAt: '2027-01-15T09:30:00Z',
}

const bodyText = (html: string) => new DOMParser().parseFromString(html, 'text/html').body.textContent ?? ''

describe('the printed gaming ticket', () => {
  it('prints markup in the ticket, customer, footer and business texts as text', () => {
    const html = buildGamingTicketHtml(
      { ...ticket, ticketName: '<img src=x onerror=alert(1)>', customerName: '<b>Eve</b>' },
      '<script>steal()</script>',
      { ...defaultGamingTicketTemplate, footerText: '</footer><script>x()</script>', showBusinessPhone: true },
      { phone: '"><svg onload=alert(2)>', logoUrl: 'javascript:alert(3)' },
    )
    const doc = new DOMParser().parseFromString(html, 'text/html')
    expect(doc.querySelectorAll('script, svg, img[onerror], b').length).toBe(0)
    expect(doc.querySelector('img')).toBeNull() // the unsafe logo is left out
    const text = doc.body.textContent ?? ''
    expect(text).toContain('<img src=x onerror=alert(1)>')
    expect(text).toContain('<b>Eve</b>')
    expect(text).toContain('<script>steal()</script>')
  })

  it('keeps the colour to #rrggbb, falling back to the default blue', () => {
    const bad = buildGamingTicketHtml(ticket, 'Club', { ...defaultGamingTicketTemplate, primaryColor: 'red;}body{background:url(x)' })
    expect(bad).not.toContain('url(x)')
    expect(bad).toContain('#2563eb')
    const good = buildGamingTicketHtml(ticket, 'Club', { ...defaultGamingTicketTemplate, primaryColor: '#112233' })
    expect(good).toContain('#112233')
  })

  it('shows the details, walk-in for no customer, and the amount paid', () => {
    const text = bodyText(buildGamingTicketHtml(ticket, 'Club'))
    expect(text).toContain('GT-00007')
    expect(text).toContain('Walk-in')
    expect(text).toContain('1h 30m')
    expect(text).toContain('Rs 1,500.00')
    expect(buildGamingTicketHtml(ticket, 'Club')).toContain('<title>Gaming Ticket – GT-00007</title>')
    expect(bodyText(buildGamingTicketHtml({ ...ticket, durationMinutes: 120 }, 'Club'))).toContain('2 hours')
  })

  it('prints no footer line before "Generated on" when the footer is emptied', () => {
    const doc = new DOMParser().parseFromString(buildGamingTicketHtml(ticket, 'Club', { ...defaultGamingTicketTemplate, footerText: '' }), 'text/html')
    const footer = doc.querySelector('footer') as HTMLElement
    expect(footer.innerHTML.startsWith('Generated on ')).toBe(true)
    const kept = new DOMParser().parseFromString(buildGamingTicketHtml(ticket, 'Club'), 'text/html').querySelector('footer') as HTMLElement
    expect(kept.innerHTML.startsWith('Please keep this ticket until your session ends.<br>Generated on ')).toBe(true)
  })
})
