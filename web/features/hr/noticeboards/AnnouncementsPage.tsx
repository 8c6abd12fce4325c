// "/admin/announcements" and "/staff/announcements": the business's notices; managers post and delete.
import * as React from 'react'
import { format } from 'date-fns'
import { PlusIcon } from 'lucide-react'
import { selectUser } from '@core/auth/authSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DeleteButton } from '@ui/delete-button'
import { Field } from '@ui/field'
import { FormDialog } from '@ui/form-dialog'
import { Input } from '@ui/input'
import { PageHeader } from '@ui/page-header'
import { Skeletons } from '@ui/skeletons'
import { Textarea } from '@ui/textarea'
import { toasted } from '@ui/toasted'
import { useRemoval } from '@ui/use-removal'
import { createAnnouncement, deleteAnnouncement, fetchAnnouncements, selectAnnouncements } from './announcementsSlice'
import { canManage, type Announcement } from './noticeboardRules'

function postedAt(createdAt: string): string {
  const d = new Date(createdAt)
  return Number.isNaN(d.getTime()) ? '' : format(d, 'dd MMM yyyy, hh:mm a')
}

export default function AnnouncementsPage() {
  const dispatch = useAppDispatch()
  const user = useAppSelector(selectUser)
  const manager = canManage(user, 'manage_announcements')
  const { items, loading, actionLoading } = useAppSelector(selectAnnouncements)
  const [posting, setPosting] = React.useState(false)
  const [title, setTitle] = React.useState('')
  const [content, setContent] = React.useState('')
  const removal = useRemoval<Announcement>({
    title: 'Delete Announcement',
    describe: (a) => (
      <>
        Are you sure you want to delete <strong>{a?.title}</strong>? This action cannot be undone.
      </>
    ),
    busy: actionLoading,
    remove: (a) => toasted(dispatch(deleteAnnouncement(a.id)), 'Announcement deleted', 'Failed to delete announcement'),
  })

  React.useEffect(() => {
    void dispatch(fetchAnnouncements())
  }, [dispatch])

  const post = async () => {
    if (await toasted(dispatch(createAnnouncement({ title, content })), 'Announcement posted', 'Failed to post announcement')) {
      setTitle('')
      setContent('')
      setPosting(false)
    }
  }

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Announcements"
        line={manager ? 'Post updates and notices to your team' : 'Latest updates from management'}
        action={
          manager && (
            <Button onClick={() => setPosting(true)}>
              <PlusIcon className="size-4" /> Post Announcement
            </Button>
          )
        }
      />

      {loading ? (
        <Skeletons count={3} block="h-24 rounded-lg" />
      ) : items.length === 0 ? (
        <div className="rounded-lg border border-border bg-card p-8 text-center text-muted-foreground">
          <p>No announcements yet</p>
          {manager && <p className="text-sm">Click "Post Announcement" to get started</p>}
        </div>
      ) : (
        <div className="space-y-3">
          {items.map((a) => (
            <article key={a.id} aria-label={a.title} className="rounded-lg border border-border bg-card p-5">
              <div className="flex items-start justify-between gap-2">
                <h2 className="font-semibold text-foreground">{a.title}</h2>
                {manager && <DeleteButton name={a.title} onClick={() => removal.ask(a)} />}
              </div>
              <p className="mt-2 whitespace-pre-line text-sm text-foreground">{a.content}</p>
              <p className="mt-3 text-xs text-muted-foreground">
                Posted by {a.postedBy?.name || '—'} · {postedAt(a.createdAt)}
              </p>
            </article>
          ))}
        </div>
      )}

      <FormDialog
        open={posting}
        onOpenChange={setPosting}
        title="Post Announcement"
        width="sm:max-w-lg"
        busy={actionLoading}
        submitLabel="Post Announcement"
        busyLabel="Posting..."
        ready={!!title.trim() && !!content.trim()}
        onSubmit={() => void post()}
        cancel
      >
        <Field id="announcement-title" label="Title *">
          <Input id="announcement-title" placeholder="e.g. Office closed on Friday" value={title} onChange={(e) => setTitle(e.target.value)} />
        </Field>
        <Field id="announcement-content" label="Content *">
          <Textarea id="announcement-content" rows={4} placeholder="Write your announcement..." value={content} onChange={(e) => setContent(e.target.value)} />
        </Field>
      </FormDialog>

      {removal.dialog}
    </div>
  )
}
