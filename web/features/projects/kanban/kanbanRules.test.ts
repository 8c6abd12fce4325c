import { describe, expect, it } from 'vitest'
import { dropMove, emptyTaskForm, priorityOf, taskBody, taskFormOf, type KanbanColumn } from './kanbanRules'

const board: KanbanColumn[] = [
  { id: 'todo', name: 'To Do', tasks: [{ id: 't1', title: 'One' }] },
  { id: 'done', name: 'Done', tasks: [{ id: 't2', title: 'Two', priority: 'high' }] },
]

describe('the drop rule', () => {
  it.each([
    ['t1', 'todo', null],
    ['t1', 'done', { taskId: 't1', columnId: 'done' }],
    ['t2', 'todo', { taskId: 't2', columnId: 'todo' }],
    ['t2', 'done', null],
    [null, 'done', null],
    ['gone', 'done', null],
  ])('card %s dropped on %s asks for %j', (taskId, columnId, move) => {
    expect(dropMove(board, taskId, columnId)).toEqual(move)
  })
})

describe('priorities', () => {
  it.each([
    [undefined, 'medium'],
    [null, 'medium'],
    ['low', 'low'],
    ['high', 'high'],
  ] as const)('a task with priority %s shows and opens as %s', (priority, shown) => {
    expect(priorityOf({ priority })).toBe(shown)
    expect(taskFormOf({ id: 'x', title: 'X', priority }).priority).toBe(shown)
  })
})

describe('the task body', () => {
  const filled = { title: '  Ship it ', description: ' Soon ', priority: 'low' as const, dueDate: '2027-01-02', assignedToId: 'u1' }

  it('carries the trimmed title and every filled field', () => {
    expect(taskBody(filled, 'c1', false)).toEqual({
      columnId: 'c1',
      title: 'Ship it',
      priority: 'low',
      description: 'Soon',
      dueDate: '2027-01-02',
      assignedToId: 'u1',
    })
  })

  it('leaves out emptied fields of a new task and clears them on an edit', () => {
    const emptied = { ...filled, description: '  ', dueDate: '', assignedToId: '' }
    expect(taskBody(emptied, 'c1', false)).toEqual({ columnId: 'c1', title: 'Ship it', priority: 'low' })
    expect(taskBody(emptied, 'c1', true)).toEqual({
      columnId: 'c1',
      title: 'Ship it',
      priority: 'low',
      description: null,
      dueDate: null,
      assignedToId: null,
    })
  })

  it('gives nothing for a blank title', () => {
    expect(taskBody({ ...emptyTaskForm, title: '   ' }, 'c1', false)).toBeNull()
  })
})
