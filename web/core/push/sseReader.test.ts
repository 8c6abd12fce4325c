import { describe, expect, it } from 'vitest'
import { createSseParser, type SseEvent } from '@core/push/sseReader'

function parse(chunks: string[]): SseEvent[] {
  const events: SseEvent[] = []
  const parser = createSseParser((e) => events.push(e))
  for (const chunk of chunks) parser.push(chunk)
  return events
}

const stream =
  'retry: 3000\n: connected\n\n' +
  'event: push\ndata: {"notification":{"title":"Hi"},"data":{"type":"permission_update"}}\n\n' +
  ': keep-alive\n\n' +
  'data: first line\ndata:second line\nid: 7\n\n' +
  'event: push\ndata: {"a":1}\n'

const expected: SseEvent[] = [
  { event: 'push', data: '{"notification":{"title":"Hi"},"data":{"type":"permission_update"}}' },
  { event: 'message', data: 'first line\nsecond line', id: '7' },
]

describe('the event-stream parser', () => {
  it('gives each complete event once, skipping comments, and holds back an unfinished one', () => {
    expect(parse([stream])).toEqual(expected)
    expect(parse([stream, '\n'])).toEqual([...expected, { event: 'push', data: '{"a":1}', id: '7' }])
  })

  it('gives the same events wherever the text is cut', () => {
    for (let cut = 1; cut < stream.length; cut++) {
      expect(parse([stream.slice(0, cut), stream.slice(cut)]), `cut at ${cut}`).toEqual(expected)
    }
    expect(parse([...stream])).toEqual(expected)
  })

  it.each([
    ['CRLF', '\r\n'],
    ['CR', '\r'],
  ])('reads %s line ends, also when a piece ends between CR and LF', (_, end) => {
    const text = ['event: push', 'data: {"b":2}', '', ': ping', '', 'data: x', '', ''].join(end)
    const want = [
      { event: 'push', data: '{"b":2}' },
      { event: 'message', data: 'x' },
    ]
    expect(parse([text])).toEqual(want)
    for (let cut = 1; cut < text.length; cut++) expect(parse([text.slice(0, cut), text.slice(cut)])).toEqual(want)
  })
})
