// "/admin/announcements" and "/staff/announcements": the business's notices; managers post and delete.
import * as React from 'react'
import { format } from 'date-fns'
import { PlusIcon, Trash2Icon } from 'lucide-react'
import { toast } from 'sonner'
import { selectUser } from '@core/auth/authSlice'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { Textarea } from '@ui/textarea'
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
  const [removing, setRemoving] = React.useState<Announcement | null>(null)

  React.useEffect(() => {
    void dispatch(fetchAnnouncements())
  }, [dispatch])

  const post = async () => {
    const result = await dispatch(createAnnouncement({ title, content }))
    if (createAnnouncement.fulfilled.match(result)) {
      toast.success('Announcement posted')
      setTitle('')
      setContent('')
      setPosting(false)
    } else {
      toast.error(result.payload || 'Failed to post announcement')
    }
  }

  const remove = async () => {
    if (!removing) return
    const result = await dispatch(deleteAnnouncement(removing.id))
    if (deleteAnnouncement.fulfilled.match(result)) toast.success('Announcement deleted')
    else toast.error(result.payload || 'Failed to delete announcement')
    setRemoving(null)
  }

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Announcements</h1>
          <p className="text-sm text-muted-foreground">
            {manager ? 'Post updates and notices to your team' : 'Latest updates from management'}
          </p>
        </div>
        {manager && (
          <Button onClick={() => setPosting(true)}>
            <PlusIcon className="size-4" /> Post Announcement
          </Button>
        )}
      </div>

      {loading ? (
        <div className="space-y-3" role="status" aria-label="Loading">
          {[0, 1, 2].map((i) => (
            <div key={i} className="h-24 animate-pulse rounded-lg bg-muted" />
          ))}
        </div>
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
                {manager && (
                  <Button variant="ghost" size="icon" aria-label={`Delete ${a.title}`} onClick={() => setRemoving(a)}>
                    <Trash2Icon className="size-4 text-red-600" />
                  </Button>
                )}
              </div>
              <p className="mt-2 whitespace-pre-line text-sm text-foreground">{a.content}</p>
              <p className="mt-3 text-xs text-muted-foreground">
                Posted by {a.postedBy?.name || '—'} · {postedAt(a.createdAt)}
              </p>
            </article>
          ))}
        </div>
      )}

      <Dialog open={posting} onOpenChange={(o) => !actionLoading && setPosting(o)}>
        <DialogContent className="sm:max-w-lg">
          <DialogHeader>
            <DialogTitle>Post Announcement</DialogTitle>
          </DialogHeader>
          <div className="grid gap-3">
            <div className="grid gap-1.5">
              <Label htmlFor="announcement-title">Title *</Label>
              <Input id="announcement-title" placeholder="e.g. Office closed on Friday" value={title} onChange={(e) => setTitle(e.target.value)} />
            </div>
            <div className="grid gap-1.5">
              <Label htmlFor="announcement-content">Content *</Label>
              <Textarea id="announcement-content" rows={4} placeholder="Write your announcement..." value={content} onChange={(e) => setContent(e.target.value)} />
            </div>
          </div>
          <DialogFooter>
            <Button variant="outline" disabled={actionLoading} onClick={() => setPosting(false)}>
              Cancel
            </Button>
            <Button disabled={actionLoading || !title.trim() || !content.trim()} onClick={() => void post()}>
              {actionLoading ? 'Posting...' : 'Post Announcement'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>

      <DeleteDialog
        open={!!removing}
        onOpenChange={(o) => !o && setRemoving(null)}
        onConfirm={() => void remove()}
        loading={actionLoading}
        title="Delete Announcement"
        description={
          <>
            Are you sure you want to delete <strong>{removing?.title}</strong>? This action cannot be undone.
          </>
        }
      />
    </div>
  )
}
